#include "controls/widgets/hierlistbox.h"

#include <QImage>

#include <array>

namespace kelmar {

namespace {

constexpr int kCell = 16;
constexpr int kKinds = 5;
constexpr int kSets = 4;
constexpr int kBitmapWidth = 80;
constexpr int kBitmapHeight = 66;

// 16 by 16 pixel art, one string per row. '.' background, 'k' black, 'w' white, 'g' light grey,
// 'd' dark grey, 'F' the set's bright colour, 'f' its dark colour, 'y' yellow (the padlock's brass).
using Art = std::array<const char*, kCell>;

constexpr Art kFolderPlus = {
    "................", "................", "..kkkk..........", ".kwFFFk.........",
    ".kFFFFFkkkkkkk..", ".kFwwwwwwwwwwFk.", ".kFwFFFFkFFFFfk.", ".kFwFFFFkFFFFfk.",
    ".kFwFFkkkkkFFfk.", ".kFwFFFFkFFFFfk.", ".kFwFFFFkFFFFfk.", ".kFwFFFFFFFFFfk.",
    ".kFffffffffffk..", "..kkkkkkkkkkkk..", "................", "................",
};

constexpr Art kFolder = {
    "................", "................", "..kkkk..........", ".kwFFFk.........",
    ".kFFFFFkkkkkkk..", ".kFwwwwwwwwwwFk.", ".kFwFFFFFFFFFfk.", ".kFwFFFFFFFFFfk.",
    ".kFwFFFFFFFFFfk.", ".kFwFFFFFFFFFfk.", ".kFwFFFFFFFFFfk.", ".kFwFFFFFFFFFfk.",
    ".kFffffffffffk..", "..kkkkkkkkkkkk..", "................", "................",
};

constexpr Art kFolderOpen = {
    "................", "................", "..kkkk..........", ".kwFFFk.........",
    ".kFFFFFkkkkkk...", ".kFfffffffffFk..", ".kFfkkkkkkkkkkkk", ".kFkwwwwwwwwwwFk",
    ".kfkwFFFFFFFFFk.", ".kkwFFFFFFFFFfk.", ".kkwFFFFFFFFFk..", ".kwFFFFFFFFFfk..",
    ".kffffffffffk...", "..kkkkkkkkkkk...", "................", "................",
};

constexpr Art kDocument = {
    "................", "...kkkkkkkk.....", "...kwwwwwwkk....", "...kwwwwwwkwk...",
    "...kwFFFFwkkkk..", "...kwwwwwwwwwk..", "...kwFFFFFFwwk..", "...kwwwwwwwwwk..",
    "...kwFFFFFFwwk..", "...kwwwwwwwwwk..", "...kwFFFFFFwwk..", "...kwwwwwwwwwk..",
    "...kwffffffwwk..", "...kwwwwwwwwwk..", "...kkkkkkkkkkk..", "................",
};

constexpr Art kLocked = {
    "................", "...kkkkkkkk.....", "...kwwwwwwkk....", "...kwwwwwwkwk...",
    "...kwFFFFwkkkk..", "...kwwwwwwwwwk..", "...kwFFkkkkwwk..", "...kwwkwwwwkwk..",
    "...kwFkwFFFkwk..", "...kwkkkkkkkkk..", "...kwkyyyyyyyk..", "...kwkyykkyyyk..",
    "...kwkyykkyyyk..", "...kwkyyyyyyyk..", "...kkkkkkkkkkk..", "................",
};

constexpr std::array<const Art*, kKinds> kArt = {&kFolderPlus, &kFolder, &kFolderOpen, &kDocument, &kLocked};

// Colour table indexes; 0 is the background, the colour of the first stored pixel.
enum Colour : uint8_t { kBack, kBlack, kWhite, kLightGrey, kDarkGrey, kYellow, kBright0 };

// Bright and dark colour of each set: yellow, red, green, cyan (the 16-colour palette's).
constexpr std::array<std::array<QRgb, 2>, kSets> kSetColours = {{
    {qRgb(255, 255, 0), qRgb(128, 128, 0)},
    {qRgb(255, 0, 0), qRgb(128, 0, 0)},
    {qRgb(0, 255, 0), qRgb(0, 128, 0)},
    {qRgb(0, 255, 255), qRgb(0, 128, 128)},
}};

uint8_t IndexOf(char c, int set)
{
    switch (c) {
        case 'k':
            return kBlack;
        case 'w':
            return kWhite;
        case 'g':
            return kLightGrey;
        case 'd':
            return kDarkGrey;
        case 'y':
            return kYellow;
        case 'F':
            return static_cast<uint8_t>(kBright0 + 2 * set);
        case 'f':
            return static_cast<uint8_t>(kBright0 + 2 * set + 1);
        default:
            return kBack;
    }
}

QImage DrawBitmap()
{
    QImage image(kBitmapWidth, kBitmapHeight, QImage::Format_Indexed8);
    QList<QRgb> table(16, qRgb(255, 255, 255));
    table[kBlack] = qRgb(0, 0, 0);
    table[kWhite] = qRgb(255, 255, 255);
    table[kLightGrey] = qRgb(192, 192, 192);
    table[kDarkGrey] = qRgb(128, 128, 128);
    table[kYellow] = qRgb(255, 255, 0);
    for (int set = 0; set < kSets; ++set) {
        table[kBright0 + 2 * set] = kSetColours[set][0];
        table[kBright0 + 2 * set + 1] = kSetColours[set][1];
    }
    image.setColorTable(table);
    image.fill(kBack);
    for (int set = 0; set < kSets; ++set)
        for (int kind = 0; kind < kKinds; ++kind)
            for (int y = 0; y < kCell; ++y)
                for (int x = 0; x < kCell; ++x)
                    image.setPixel(kind * kCell + x, set * kCell + y, IndexOf((*kArt[kind])[y][x], set));
    return image;
}

}  // namespace

// The bitmap is stored bottom-up, so its first stored pixel is the bottom-left one; the colour
// there is the background that the list's own window colour replaces.
QImage HIERLISTBOX::IconBitmap(QColor background)
{
    static const QImage drawn = DrawBitmap();
    QImage image = drawn.copy();
    image.setColor(image.pixelIndex(0, image.height() - 1), background.rgb());
    return image;
}

}  // namespace kelmar
