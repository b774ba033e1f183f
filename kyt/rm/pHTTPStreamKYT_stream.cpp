// Content from and into the strstream objects of the content objects.
#include <memory>
#include <new>

#include "KYTStrStream.h"
#include "pHTTPStreamKYT.h"
#include "pXDOErrorKYT.h"

void pHTTPStreamKYT::SendStream(std::strstream* stream) {
    _log(Log::entry, " + ::SendStream");
    // str() freezes the buffer so it stays put while it is sent; it is
    // handed back to the stream afterwards, which still frees it.
    const char* bytes = stream->str();
    const double available = static_cast<double>(stream->pcount());
    struct Unfreeze {
        std::strstream* stream;
        ~Unfreeze() { stream->freeze(false); }
    } unfreeze{stream};
    // Never read past the stream's bytes, whatever length was set.
    if (available < _contentLength)
        throw pXDOErrorKYT::failure(-1, {"[Bytes in stream]", available, " [Content Length]", _contentLength});
    _sendAll(bytes, _contentLength, true);
    _log(Log::perf, "pHTTPSreamKYT::SendStream(strstream*) sent");
    _log(Log::entry, " - ::SendStream");
}

void pHTTPStreamKYT::RecvStream(std::iostream** stream) {
    _log(Log::entry, " + ::RecvStream");
    const size_t length = static_cast<size_t>(_contentLength);
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[length ? length : 1]);
    if (!buffer) throw pXDOErrorKYT::failure(14, {"[Content Length]", _contentLength});
    _receiveInto(buffer.get(), _contentLength, 0);
    std::strstream* received = new std::strstream();
    received->write(buffer.get(), static_cast<std::streamsize>(length));
    *stream = received;
    _log(Log::entry, " - ::RecvStream");
}
