#pragma once
// The content of one part in memory together with its metadata, and the
// client-side file work of a content object: loading a client file,
// writing the content to one, copying a file, and showing the content with
// the application's open handler. Internal to the connector; exported only
// for its tests.
#include "PFieldKYT.h"
#include "PKeptRoomsOperators.h"
#include "PResourceMetaKYT.h"
#include "TQString.h"
#include "vloexport.h"

class TQByteArray;

class VLO_EXPORT PLobResourceKYT : public PResourceMetaKYT {
public:
    // The buffer through which fileToFile copies.
    static constexpr long COPY_BUFFER_SIZE = 1440000;

    PLobResourceKYT();
    explicit PLobResourceKYT(TQString data);
    // The content copied, the open handler and counter not.
    PLobResourceKYT(const PLobResourceKYT& other);
    ~PLobResourceKYT();

    // Some 1.6 KB, one for each content object: a thread reuses the memory
    // of the ones it freed (see PKeptRooms.h) instead of the heap's slow
    // path for blocks that size.
    VLO_KEPT_ROOMS_OPERATORS

    void copyState(const PLobResourceKYT* other);
    void copyFrom(const PLobResourceKYT* other);
    void setContent(const PLobResourceKYT* other);

    // Lent, or null.
    TQByteArray* getContent() const { return _content; }
    void setData(TQByteArray* bytes);
    // Mode 0 copies `data`, mode 1 takes it over (new[]).
    void setData(char* data, long length, short mode);
    void copyData(TQByteArray* bytes);
    void appendData(TQString text);
    bool isNull() const { return _content == nullptr; }
    void setNull();
    void markContentSet();

    VLO_KYT_FIELD(int, setContentSet, isContentSet, _contentSet)
    VLO_KYT_FIELD(int, setContentChanged, isContentChanged, _contentChanged)
    VLO_KYT_FIELD(int, setContentLoaded, isContentLoaded, _contentLoaded)
    VLO_KYT_FIELD(int, setTransferState, getTransferState, _transferState)
    VLO_KYT_FIELD(int, setOpenState, getOpenState, _openState)
    VLO_KYT_FIELD(int, setContentKind, getContentKind, _contentKind)

    void setInstanceOpenHandler(TQString handler, bool synchronous);
    TQString getOpenHandler() const { return _openHandler; }
    bool isOpenSynchronous() const { return _synchronous != 0; }
    TQString getOpenFileName() const { return _openFileName; }

    bool holdsContent(const TQByteArray* bytes) const { return bytes == _content; }
    bool sharesContent(const PLobResourceKYT* other) const { return other->_content == _content; }
    bool isSameContent(const PLobResourceKYT* other) const;
    bool isEqual(const PLobResourceKYT* other) const;

    // The whole file becomes the content; 1. A path beginning with ":" is
    // read as given and kept as original file name without the ":".
    int loadDataFromFile(TQString path);
    // Option 1 create or truncate, 2 create new only, 3 append; 0.
    int strToFile(TQString fileName, int option);
    // Copies as many bytes as the content length says from source to target.
    void fileToFile(TQString source, TQString target);
    // Starts the open handler on the file; an empty name writes the content
    // to a new private temporary file first.
    void open(TQString fileName);

private:
    PLobResourceKYT& operator=(const PLobResourceKYT&) = delete;

    void _replaceContent(TQByteArray* bytes);
    TQString _nextTemporaryName();
    void _startHandler(const TQString& file, bool temporary, const std::string& directory);

    TQByteArray* _content;
    int _contentSet;
    int _contentChanged;
    int _contentLoaded;
    int _synchronous;
    int _openState;
    TQString _openHandler;
    TQString _filePrefix;
    TQString _openFileName;
    int _contentKind;
    int _openCounter;
    int _transferState;
};
