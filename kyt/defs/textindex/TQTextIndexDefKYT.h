#pragma once
// The settings record of a Tabra text index as the library server stores
// it: four numbers (-1 when unset) and nine texts (empty when unset).
#include "TQString.h"
#include "vloexport.h"

class VLO_EXPORT TQTextIndexDefKYT {
public:
    TQTextIndexDefKYT();
    TQTextIndexDefKYT(const TQTextIndexDefKYT& other);
    TQTextIndexDefKYT& operator=(const TQTextIndexDefKYT& other);
    virtual ~TQTextIndexDefKYT();

    // Every field equal.
    int operator==(const TQTextIndexDefKYT& other) const;

    long getIndexCCSID() const;
    void setIndexCCSID(long ccsid);
    long getModelCCSID() const;
    void setModelCCSID(long ccsid);
    long getMinChanges() const;
    void setMinChanges(long count);
    long getCommitCount() const;
    void setCommitCount(long count);
    TQString getIndexLangCode() const;
    void setIndexLangCode(const char* code);
    TQString getFormat() const;
    void setFormat(const char* format);
    TQString getUpdateFrequency() const;
    void setUpdateFrequency(const char* frequency);
    TQString getIndexDir() const;
    void setIndexDir(const char* dir);
    TQString getWorkingDir() const;
    void setWorkingDir(const char* dir);
    TQString getModelName() const;
    void setModelName(const char* name);
    TQString getModelFile() const;
    void setModelFile(const char* file);
    TQString getUDFName() const;
    void setUDFName(const char* name);
    TQString getUDFSchema() const;
    void setUDFSchema(const char* schema);

private:
    long _indexCCSID;
    long _modelCCSID;
    long _minChanges;
    long _commitCount;
    TQString _indexLangCode;
    TQString _format;
    TQString _updateFrequency;
    TQString _indexDir;
    TQString _workingDir;
    TQString _modelName;
    TQString _modelFile;
    TQString _udfName;
    TQString _udfSchema;
};
