/*
 * Derives icon set, font and colour from the document's fields. ApplyDocumentLook hands the last
 * two to a list, whose current font fills in what the document leaves unset.
 */
#include "archivewin/widgets/paneshared.h"

#include "controls/widgets/hierlistbox.h"

namespace kelmar {

int IconSetFor(const ZIPDOC& document)
{
    if (document.existingMultiVolume) return kHierIconsMultiVolume;
    if (document.selfExtracting || document.Type() == ZipDocumentType::SelfExtracting) return kHierIconsSelfExtracting;
    return kHierIconsArchive;
}

QFont ListFontOf(const ZIPDOC& document, const QFont& fallback)
{
    QFont font = fallback;
    if (!document.logFont.faceName.empty()) font.setFamily(QString::fromStdString(document.logFont.faceName));
    // Zero keeps the fallback's size; -13 and 13 both give 13 pixels.
    const int height = document.logFont.height;
    if (height < 0) font.setPixelSize(-height);
    if (height > 0) font.setPixelSize(height);
    return font;
}

QColor TextColourOf(const ZIPDOC& document)
{
    const uint32_t c = static_cast<uint32_t>(document.textColour);
    // Red is the low byte: 0x00FF8000 gives red 0, green 128, blue 255.
    return QColor(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff);
}

void ApplyDocumentLook(const ZIPDOC& document, HIERLISTBOX& list)
{
    list.setFont(ListFontOf(document, list.font()));
    list.SetTextColour(TextColourOf(document));
}

}  // namespace kelmar
