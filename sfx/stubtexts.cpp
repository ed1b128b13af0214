/*
 * Puts values into message texts in a single pass, so a "%2" inside an inserted path stays as it
 * is.
 */
#include "sfx/stubtexts.h"

namespace kelmar::sfx {

std::string Fill(std::string_view text, std::string_view first, std::string_view second)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == '1' || text[i + 1] == '2')) {
            out += text[i + 1] == '1' ? first : second;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace kelmar::sfx
