// ModelLines: a text model's lines as the whole-text analysis reads them.
#pragma once

#include <span>
#include <string>

#include "analysis/document.h"
#include "forms/text_model.h"

namespace Ondrel {

/// The lines of a text model, read through its line index.
class ModelLines final : public Analysis::LineSource {
 public:
  /// model must outlive the object.
  explicit ModelLines(const Forms::TextModel& model) : model_(model) {}
  int32_t lineCount() const override { return model_.LineCount(); }
  void readLine(int32_t line, std::u16string& out) const override {
    const int32_t start = model_.LineStart(line);
    out.resize(static_cast<std::size_t>(model_.LineEnd(line) - start));
    model_.GetChars(start, std::span<char16_t>(out.data(), out.size()));
  }

 private:
  const Forms::TextModel& model_;
};

}  // namespace Ondrel
