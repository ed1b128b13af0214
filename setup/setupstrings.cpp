/*
 * Fills the placeholders of the string table in one pass from left to right; inserted arguments
 * are not scanned again, so a "%" in a product name stays as it is.
 */
#include "setup/setupstrings.h"

namespace setup::text {

std::string FormatText(std::string_view format, const std::vector<std::string>& arguments)
{
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c != '%' || i + 1 == format.size()) {
            out += c;
            continue;
        }
        const char conversion = format[i + 1];
        if (conversion == '%') {
            out += '%';
            ++i;
        } else if ((conversion == 's' || conversion == 'd') && next < arguments.size()) {
            out += arguments[next++];
            ++i;
        } else {
            // A "%" before another character, or a placeholder with no argument left, is kept
            // literally.
            out += c;
        }
    }
    return out;
}

std::string FormatText(std::string_view format, std::string_view argument)
{
    return FormatText(format, std::vector<std::string>{std::string(argument)});
}

}  // namespace setup::text
