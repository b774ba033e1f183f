#pragma once
#include "TQString.h"
#include "vloexport.h"

class TQException;
class pHTTPStream;
struct PThrowSite;

// Names a resource by an "http", "ftp" or "file" address and reads it: whole
// into memory, line by line from there, into a local file, or only to learn
// whether it exists. Server lists and environment files under a configured
// URL are read with isFileFound(), getContentToBuffer(), then getLine()
// until isEOBuffer().
//
// Addresses other than "file" are read with one HTTP/1.1 request over a TCP
// connection of its own ("ftp" addresses too, on port 21). Failures inside
// the reading operations reach the caller as TQException (message 370 for a
// reply that is not a success or whose body is longer than the library
// holds in memory, 303 for a bad address or local file name,
// message id 0 with the Windows Sockets code and name for socket, time-out
// and file failures).
class VLO_EXPORT TQURL {
public:
    TQURL();
    TQURL(const char* address);
    TQURL(const char* protocol, const char* host, int port, const char* file);
    TQURL(const char* protocol, const char* host, const char* file);
    // An empty address; the argument is not read.
    TQURL(TQURL* url);
    // The same as TQURL(address); the context is not read.
    TQURL(TQURL* context, const char* address);
    virtual ~TQURL();

    TQString getProtocol();
    TQString getHost();
    int getPort();
    TQString getFile();
    TQString getRef();
    TQString toExternalForm();
    TQString toString();
    int equals(TQURL* other);
    int sameFile(TQURL* other);
    // The first content byte as a signed value; 0 without content.
    int hashCode();

    int isFileFound();
    char* getContentToBuffer();
    char* getFileToBuffer(TQString path);
    TQString getLine();
    int isEOBuffer();
    void resetBuffer();
    TQString getContent();
    TQString getToFile(TQString path);
    TQString saveContentToFile(char* buffer);
    unsigned long getContentLength();
    void setContentLength(unsigned long length);
    void getTimeOut(int* seconds, int* microseconds);
    void setTimeOut(int seconds, int microseconds);
    void setVariableLength(int on);

protected:
    void set(TQString protocol, TQString host, int port, TQString file, TQString ref);

private:
    TQURL(const TQURL&) = delete;
    TQURL& operator=(const TQURL&) = delete;

    void parseURL();
    void initConnection(const char* method);
    void _freeContent();
    // A filled buffer of `length` bytes becomes the content, terminated.
    char* _keepContent(char* buffer, unsigned long length);
    // A read that failed drops its buffer and the content, and passes the
    // failure on from `site`.
    [[noreturn]] void _dropContent(char* buffer, const TQException& caught, const PThrowSite& site);

    pHTTPStream* _stream;
    int _port;
    TQString _host;
    TQString _protocol;
    TQString _address;
    TQString _file;
    TQString _ref;
    char* _content;
};
