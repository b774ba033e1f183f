// Feeds arbitrary texts to TQDecimal and its arithmetic. The first byte
// chooses the operation, the next two the scale asked of setScale, and the
// rest holds the two operands' texts, separated by the first NUL. A text
// the class cannot take must raise the system's exception; anything else
// that leaves the class (a standard exception) stops the fuzzer, and so does
// a decimal that breaks the scale limit or whose text does not read back as
// itself.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "TQDecimal.h"
#include "TQException.h"

namespace {

constexpr long kMaxScale = 1000000;  // the limit the class promises

bool parse(const std::string& text, TQDecimal& into) {
    try {
        into = TQDecimal(text.c_str());
        return true;
    } catch (const TQException&) {
        return false;
    }
}

void check(const TQDecimal& d) {
    const long scale = d.getScale();
    if (scale < 0 || scale > kMaxScale) __builtin_trap();
    const TQString text = d.toString();
    // A sign, up to 18 digits, "0." and the scale's zeros at most.
    if (text.length() > static_cast<unsigned long>(scale) + 21) __builtin_trap();
    // A text short enough to be read whole reads back as itself.
    if (text.length() <= 128) {
        TQDecimal again;
        if (!parse(static_cast<const char*>(text), again)) __builtin_trap();
        if (!(again.toString() == text)) __builtin_trap();
    }
    (void)d.toDouble();
}

// Scales around 0, around the limit and far beyond it.
long scaleFrom(uint8_t low, uint8_t high) {
    const long small = static_cast<long>(low) | (static_cast<long>(high & 0x3f) << 8);
    switch (high >> 6) {
    case 0: return small;
    case 1: return kMaxScale - 8 + (low & 15);
    case 2: return -small;
    default: return (static_cast<long>(low) << 56) | small;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const uint8_t operation = data[0];
    const long scale = scaleFrom(data[1], data[2]);
    const std::string rest(reinterpret_cast<const char*>(data) + 3, size - 3);
    const size_t split = rest.find('\0');
    const std::string leftText = rest.substr(0, split);
    const std::string rightText = split == std::string::npos ? "1" : rest.substr(split + 1);

    TQDecimal left, right;
    if (!parse(leftText, left)) return 0;
    check(left);
    if (!parse(rightText, right)) right = TQDecimal(static_cast<long>(operation) - 128);
    check(right);

    try {
        TQDecimal result;
        switch (operation % 9) {
        case 0: result = left + right; break;
        case 1: result = left - right; break;
        case 2: result = left / right; break;
        case 3: result = left + static_cast<long>(scale); break;
        case 4: result = left - static_cast<unsigned long>(scale); break;
        case 5: result = left / static_cast<int>(scale); break;
        case 6: result = left; result.setScale(scale); break;
        case 7: result = TQDecimal(static_cast<long>(leftText.size()), scale); break;
        default: result = left; (void)(result == right); break;
        }
        check(result);
    } catch (const TQException&) {
    }
    return 0;
}
