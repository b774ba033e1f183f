// Arbitrary bytes as the values of a content URL (token, object name, item
// id, collection, range, update date, library name, resource-manager name)
// through the request writer's URL and the content object's length check.
// A value the writer refuses (a control byte) raises TQException; a URL the
// check passes holds only the characters of an encoded URL and at most
// 4,096 bytes, and a longer one is refused, never cut. Anything else the
// sanitizers see is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "TQException.h"
#include "TQLobKYT.h"
#include "pHTTPStreamKYT.h"

namespace {

bool allowed(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return c != '\0' && std::strchr("*-._+%&=?/:", c) != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Eight values separated by 0xff; a short input leaves the rest empty.
    std::vector<std::string> fields(8);
    size_t at = 0;
    for (size_t i = 0; i < size && at < fields.size(); ++i) {
        if (data[i] == 0xff) ++at;
        else fields[at].push_back(static_cast<char>(data[i]));
    }
    // Sizes beyond the limit come from repeating the first value.
    if (size > 0 && (data[0] & 0x80) != 0) fields[1] = std::string(4000 + (data[0] & 0x7f) * 8, 'x');
    pHTTPStreamKYT request;
    request.setHost("127.0.0.1");
    request.setPort(8080);
    request.setServlet("/vlorm/store");
    std::string url;
    try {
        request.setToken(fields[0].c_str());
        request.setObjName(fields[1].c_str());
        request.setItemId(fields[2].c_str());
        request.setCollection(fields[3].c_str());
        request.setContentRange(fields[4].c_str());
        request.setUpdateDate(fields[5].c_str());
        request.setLibName(fields[6].c_str());
        request.setRMName(fields[7].c_str());
        url = request.buildURL("retrieve", 0);
    } catch (const TQException&) {
        return 0;
    }
    try {
        const TQString checked = TQLobKYT::_checkedURL(url.c_str());
        const std::string text = static_cast<char*>(const_cast<TQString&>(checked));
        if (text != url || text.size() > 4096) std::abort();
        for (char c : text)
            if (!allowed(c)) std::abort();
    } catch (const TQException& e) {
        if (url.size() <= 4096 || e.errorId() != 303) std::abort();
    }
    return 0;
}
