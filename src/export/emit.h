// Everything the exporter says about a fax file goes through here: to
// standard output and error at once, or, in a worker of a parallel run,
// kept in order to be handed to the parent, which says it in the order of
// the files, so a run says the same whether its files went one at a time
// or side by side.
#pragma once
#include <string>

namespace ranfold::exporter {

class ProgressBar;

class Emitter {
 public:
  // The bar, when given, is wiped before anything is written.
  explicit Emitter(ProgressBar* bar = nullptr) : bar_(bar) {}

  void out(const std::string& text) { keeping_ ? keep('o', text) : write('o', text); }
  void err(const std::string& text) { keeping_ ? keep('e', text) : write('e', text); }

  // While on, texts are kept instead of written.
  void keep_texts(bool on) { keeping_ = on; }
  // The texts kept since the last call, in one string.
  std::string take_texts();
  // Writes texts kept by take_texts, each to its stream, in their order.
  void say_texts(const std::string& kept);

 private:
  void keep(char stream, const std::string& text);
  void write(char stream, const std::string& text);

  ProgressBar* bar_;
  bool keeping_ = false;
  std::string kept_;
};

}  // namespace ranfold::exporter
