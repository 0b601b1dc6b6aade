// A line typed on the status row: printable characters, BackSpace to take
// one back, Enter to take the line, Esc to give up. The page stays where it
// is while the line is typed.
#pragma once
#include <cstddef>
#include <functional>
#include <string>

namespace ranfold {

// Shows the prompt with the text typed so far (`show`), as often as it
// changes, and reads keys until Enter (true, `typed` holds the line) or Esc
// (false). Only characters `fits` takes are typed, at most `most` of them;
// `typed` is the line the prompt starts with.
// Tab, where `complete` is given, puts what it makes of the line instead.
bool askline(const std::function<void(const std::string&)>& show, bool (*fits)(char c), std::size_t most,
             std::string& typed, const std::function<std::string(const std::string&)>& complete = nullptr);

}  // namespace ranfold
