# Sourced by the build scripts: the compiler and linker flags Debian builds
# its packages with (dpkg-buildflags, every hardening feature on), exported
# as CFLAGS, CXXFLAGS and LDFLAGS for CMake to take in. CMake takes no
# CPPFLAGS, so those (-D_FORTIFY_SOURCE among them) go with the compiler
# flags, as Debian's own CMake builds have it.
DEB_BUILD_MAINT_OPTIONS=${DEB_BUILD_MAINT_OPTIONS:-hardening=+all}
export DEB_BUILD_MAINT_OPTIONS
CPPFLAGS=$(dpkg-buildflags --get CPPFLAGS)
CFLAGS="$(dpkg-buildflags --get CFLAGS) $CPPFLAGS"
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $CPPFLAGS"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CFLAGS CXXFLAGS LDFLAGS
unset CPPFLAGS
