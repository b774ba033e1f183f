#pragma once
#include <netinet/in.h>

#include <string>

#include "TQException.h"
#include "TQString.h"
#include "vloexport.h"

class pSocket;

// The transfer object of TQURL: one HTTP/1.1 exchange at a time over its own
// TCP connection (resolve, connect, send a request header, read the reply
// header under a receive time-out, receive the body into memory or into a
// mapped file), plus local file copies through file mappings. Every failure
// is a pError (a logged TQXDOError). Internal to the core library; exported
// only for its tests.
//
// Texts built or read here are kept whole whatever their length: request
// headers, reply lines, host and file names have no fixed-size buffers.
class VLO_EXPORT pHTTPStream {
public:
    // File access, creation and mapping protection, as the Windows calls
    // that these stand for number them.
    enum Access { ACCESS_READ = 1, ACCESS_WRITE = 2 };
    enum Creation { CREATE_ALWAYS = 2, OPEN_EXISTING = 3 };
    enum Protection { PROTECT_READ = 2, PROTECT_READWRITE = 4 };

    // The most body bytes the library receives into memory from one reply
    // (1 GiB: far above any configuration file or server list). A longer
    // announced length is refused before a buffer is made; a body read to
    // the close stops one byte past it, so the caller can tell.
    static constexpr unsigned long kMaxBodyLength = 1UL << 30;

    // The most bytes a reply header may take, status line and empty line
    // included (64 KiB: real servers send a few hundred). A longer header is
    // refused as a bad response (370) instead of being kept.
    static constexpr unsigned long kMaxHeaderBytes = 64UL * 1024;

    pHTTPStream();
    ~pHTTPStream();

    // Keeps the name and resolves it: a name with a letter (or any byte of
    // 64 and above) by name lookup, else as a dotted IPv4 address.
    void setHost(const char* name);
    void setPort(int port);

    // Builds the request: `lines` lines follow, each a text, or "*", an int
    // n and n/2 pairs (kind, value) — kind 0 a text, 1 an int, 2 a text that
    // is also the multipart boundary. Each line ends with CR LF, and one more
    // CR LF follows the last. With a boundary, the form-data start follows:
    // an int m, m-1 pairs (field name, value), then the file field's name and
    // file name. A line, field name or file name holding a CR or LF is
    // refused (pError -1): it would split the request.
    void _buildHTTPHeader(int lines, ...);

    void Connect();
    void SendHeader();
    // Reads the reply header: status line, content length. With
    // stopAtHeaderEnd the reading stops at the empty line; otherwise body
    // bytes are read and dropped up to the announced length or the close.
    // A header above kMaxHeaderBytes, a Content-Length that is not a plain
    // count, or two different lengths raise TQUsageError 370 (the
    // connection dropped): the body's end could not be trusted.
    void GetObjectInfo(bool stopAtHeaderEnd);
    // True for a 2xx status.
    bool isStatusOK();
    // Receives the body into *buffer (content length plus one bytes). When
    // the reply announced no length, or in variable-length mode, *buffer is
    // replaced by a new buffer holding everything up to the close, or up to
    // one byte past kMaxBodyLength when the peer sends more.
    void RecvBuffer(char** buffer);
    // Receives the body into the open, writably mapped file.
    void RecvMap();
    void disconnect();

    void OpenFile(const char* name, int access, int creation, bool record);
    void CreateFileMap(int protection);
    char* MapView(unsigned long offset, int access);
    void UnmapView(char* view);
    void CloseFile();
    // Copies the open file to `destination` (content length bytes), or to
    // the target file when null, through one read mapping.
    void CopyMap(char* destination);
    void setTargetFileName(const char* name);
    // Writes `length` bytes to the named local file (created or replaced,
    // never through a symbolic link) through a mapping.
    void WriteFile(const char* name, const char* bytes, unsigned long length);

    void setContentLength(unsigned long length);
    unsigned long getContentLength();
    // True when the last reply header carried a Content-Length.
    bool isLengthAnnounced();
    void setVariableLength(bool on);
    void setTimeOut(int seconds, int microseconds);
    void getTimeOut(int* seconds, int* microseconds);
    void setGranularityFactor(int factor);
    void setBufferSize(int size);
    int getBufferSize();
    int getAllocationGranularity();

    TQString getLine();
    int isEOBuffer();
    void resetBuffer();
    // Makes `content` (content length bytes) the buffer that getLine walks.
    void setContent(char* content);

    void SendMap();
    void SendBuffer(char* buffer);

    // The request built last and the status line of the last reply.
    const char* getRequest();
    const char* getStatusLine();

    pSocket* socket();

private:
    pHTTPStream(const pHTTPStream&) = delete;
    pHTTPStream& operator=(const pHTTPStream&) = delete;

    void _setSocketBuffers();
    void _waitReadable(unsigned long received, bool withCount);
    // A failed receive, with what had come and what was still missing.
    TQXDOError _receiveFailure(unsigned long received, unsigned long remaining, const char* buffer);
    void _recvToClose(char** buffer);

    pSocket* _socket;
    sockaddr_in _remote;
    char* _content;
    unsigned long _readPosition;
    std::string _request;
    std::string _host;
    std::string _statusLine;
    int _statusCode;
    std::string _targetFileName;
    int _port;
    int _granularityFactor;
    int _bufferSize;
    int _granularity;
    unsigned long _contentLength;
    bool _lengthAnnounced;
    int _file;
    bool _mapped;
    bool _mapWritable;
    unsigned long _viewLength;
    bool _variableLength;
    int _timeOutSeconds;
    int _timeOutMicroseconds;
};
