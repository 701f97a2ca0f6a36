/*
 * Measures new text against the shared copy, then patches the copy to match it.
 */
#include "text/SharedText.h"

TextChange CSharedText::TakeChange(const char* text, UINT length, UINT hint)
{
    TextChange change =
        FindTextChange(m_text.data(), static_cast<UINT>(m_text.size()), text, length, hint);
    m_text.replace(change.start, change.removed, change.inserted);
    return change;
}
