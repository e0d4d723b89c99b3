// SyntaxList: a host's list of keyword strings, held for the host alone.
#pragma once

#include <string>
#include <vector>

#include "forms/message.h"

namespace Ondrel {

/// An ordered list of keyword strings: whatever is appended, in order,
/// duplicates and empty strings included. Nothing in the control reads it.
class SyntaxList : public Forms::IDisposable {
 public:
  using List = std::vector<std::u16string>;

  SyntaxList() = default;
  ~SyntaxList() override = default;
  // The list is never replaced, so the object is neither copied nor moved.
  SyntaxList(const SyntaxList&) = delete;
  SyntaxList& operator=(const SyntaxList&) = delete;

  /// Appends strKeyword at the end, without any test.
  void AddKeyword(const std::u16string& strKeyword);
  /// The list itself: changes through it are changes of this object's list.
  List& KeywordList();
  /// Frees the list's strings and storage; the (now empty) list stays usable.
  void Dispose() override;

 private:
  List m_kwList;
};

}  // namespace Ondrel
