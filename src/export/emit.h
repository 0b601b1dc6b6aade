// Everything the exporter says about a fax file goes through here: to
// standard output and error at once, or, in a worker of a parallel run,
// kept in order to be handed to the parent, which says it in the order of
// the files, so a run says the same whether its files went one at a time
// or side by side.
#pragma once
#include <string>

namespace ranfold::exporter {

void emit_out(const std::string& text);
void emit_err(const std::string& text);

// While on, texts are kept instead of written.
void keep_texts(bool on);
// The texts kept since the last call, in one string.
std::string take_texts();
// Writes texts kept by take_texts, each to its stream, in their order.
void say_texts(const std::string& kept);

}  // namespace ranfold::exporter
