#pragma once
#include "TQString.h"
#include "vloexport.h"

class tqLog;

// Gives content kept in a plain database column a MIME type. The table
// vlocc2mime.ini maps dotted content keys ("section.rest", for the
// relational connector datastore.table.column) to MIME types. One object
// serves the keys of one section: the file is read at the first lookup, and
// only the lines of that first key's section are kept.
//
// The default constructor finds the file in the directory that the key
// LUCFGDIR of <ORVANELUROOT>/lugmt/vloluenv.properties names; without the
// variable or that file it reads vlocc2mime.ini in the current directory.
class VLO_EXPORT TQCC2Mime {
public:
    TQCC2Mime();
    // Uses `fileName`, unchanged, as the path of the table.
    explicit TQCC2Mime(const char* fileName);
    virtual ~TQCC2Mime();

    // The MIME type of `key`, or the empty string when the table has none.
    // The first call with a dotted key reads the table; a table that cannot
    // be opened raises TQUsageError 303 naming the path, and the next call
    // tries again.
    virtual TQString getProperty(const char* key);

private:
    struct _Node {
        char* name;
        char* value;
        _Node* left;
        _Node* right;
    };

    TQCC2Mime(const TQCC2Mime&) = delete;
    TQCC2Mime& operator=(const TQCC2Mime&) = delete;

    void _init();
    int _load();
    void processVLOLUENV();
    void _parseLine(const char* line);
    void _insert(const char* name, const char* value);
    const char* _lookup(const char* name) const;
    void _freeTree();
    void _trace(const TQString& text);

    _Node* _root;
    TQString filename;
    int _loaded;
    TQString _section;
    TQString _strLUFile;
    TQString _configDir;
    tqLog* _log;
    int _traceOn;
};
