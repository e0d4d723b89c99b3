// SyntaxList: appending to and handing out the keyword list.
#include "control/syntax_list.h"

namespace Ondrel {

void SyntaxList::AddKeyword(const std::u16string& strKeyword) { m_kwList.push_back(strKeyword); }

SyntaxList::List& SyntaxList::KeywordList() { return m_kwList; }

// Swapping with an empty list gives back the storage too; a second call (or
// the destructor afterwards) has nothing left to free.
void SyntaxList::Dispose() { List().swap(m_kwList); }

}  // namespace Ondrel
