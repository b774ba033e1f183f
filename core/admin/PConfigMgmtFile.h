#pragma once
#include <cstdio>
#include <functional>

#include "TQString.h"
#include "pConfigMgmt.h"
#include "vloexport.h"

class TQSequentialCollection;

// Settings kept in a text file of "key = value" lines. Reading and
// rewriting open the file without sharing, so two writers cannot interleave
// (the second fails with message 704). A rewrite copies the file line by
// line into a new file beside it, created exclusively, and then puts that
// in place of the original in one step; the previous content stays under
// the file name + ".bak". When any step fails, the original is left as it
// was, the new file is removed and message 706 is raised. Lines of any
// length are kept whole.
class VLO_EXPORT PConfigMgmtFile : public pConfigMgmt {
public:
    PConfigMgmtFile();
    ~PConfigMgmtFile() override;

    // Replaces every line whose key matches and appends the setting when no
    // line does.
    void setLogProperty(const TQString& key, const TQString& value) override;
    void setAllLogProperties(const tqCollection& properties) override;
    // The value of the first valid line for the key; message 703 when there
    // is none.
    TQString getLogProperty(const TQString& key) override;
    const tqCollection& getAllLogProperties() override;
    // Every key is supported here.
    int isLogPropertySupported(const TQString& key) override;

    // The file to work on; an empty name raises message 486.
    virtual void initialize(const TQString& fileName, const TQString& delimiter);
    virtual void initialize(const TQString& fileName);
    virtual const TQString& delimiter() const;

protected:
    // A line is the text read from the file with its line feed, if any.
    virtual int isLineValid(TQString& line);
    virtual void getKeyAndValue(const TQString& line, TQString& key, TQString& value);
    virtual void getLineToWrite(const TQString& key, const TQString& value, TQString& line);
    virtual int getValue(const TQString& line, const TQString& key, TQString& value);
    virtual void checkKey(const TQString& key);
    virtual void checkKeyAndValue(const TQString& key, const TQString& value);
    virtual int doesKeyMatch(const TQString& line, const TQString& key);

    const TQString& _fileNameOf() const { return _fileName; }

private:
    PConfigMgmtFile(const PConfigMgmtFile&) = delete;
    PConfigMgmtFile& operator=(const PConfigMgmtFile&) = delete;

    // Writes the replacement of `line` and answers 1 when the line is valid
    // and holds `key`; else 0.
    virtual int checkAndChangeLine(const TQString& line, const TQString& key, const TQString& value);

    void _openConfigFile();
    void _closeFiles();
    // Reads the next line into `line` (with its line feed); false at the end.
    bool _nextLine(TQString& line, const char* function);
    void _writeLine(const TQString& line, const char* function);
    // Copies the file through `perLine` (which writes the line or its
    // replacement) into a new file, lets `atEnd` append, and replaces the
    // file with it.
    void _rewrite(const char* function, const std::function<void(const TQString& line)>& perLine,
                  const std::function<void()>& atEnd);

    TQString _fileName;
    TQString _delimiter;
    TQSequentialCollection* _properties;
    FILE* _inFile;
    FILE* _outFile;
};
