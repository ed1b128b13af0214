#pragma once
// What both archive panes take from their document for their list: icon set, font and colour.

#include "archive/zipdoc.h"

#include <QColor>
#include <QFont>

namespace kelmar {

class HIERLISTBOX;

// 1 for an existing multi-volume archive, else 2 for a self-extracting one, else 0.
int IconSetFor(const ZIPDOC& document);

// The document's list font as a Qt font (a negative height is a character height in pixels).
QFont ListFontOf(const ZIPDOC& document, const QFont& fallback);

// The document's text colour (0x00BBGGRR).
QColor TextColourOf(const ZIPDOC& document);

// Gives the list the document's font and text colour.
void ApplyDocumentLook(const ZIPDOC& document, HIERLISTBOX& list);

}  // namespace kelmar
