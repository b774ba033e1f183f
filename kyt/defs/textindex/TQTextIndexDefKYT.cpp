#include "TQTextIndexDefKYT.h"

TQTextIndexDefKYT::TQTextIndexDefKYT() : _indexCCSID(-1), _modelCCSID(-1), _minChanges(-1), _commitCount(-1) {}
TQTextIndexDefKYT::TQTextIndexDefKYT(const TQTextIndexDefKYT& other) = default;
TQTextIndexDefKYT& TQTextIndexDefKYT::operator=(const TQTextIndexDefKYT& other) = default;
TQTextIndexDefKYT::~TQTextIndexDefKYT() = default;

int TQTextIndexDefKYT::operator==(const TQTextIndexDefKYT& o) const {
    return _indexCCSID == o._indexCCSID && _modelCCSID == o._modelCCSID && _minChanges == o._minChanges &&
                   _commitCount == o._commitCount && _indexLangCode == o._indexLangCode && _format == o._format &&
                   _updateFrequency == o._updateFrequency && _indexDir == o._indexDir &&
                   _workingDir == o._workingDir && _modelName == o._modelName && _modelFile == o._modelFile &&
                   _udfName == o._udfName && _udfSchema == o._udfSchema
               ? 1
               : 0;
}

long TQTextIndexDefKYT::getIndexCCSID() const { return _indexCCSID; }
void TQTextIndexDefKYT::setIndexCCSID(long ccsid) { _indexCCSID = ccsid; }
long TQTextIndexDefKYT::getModelCCSID() const { return _modelCCSID; }
void TQTextIndexDefKYT::setModelCCSID(long ccsid) { _modelCCSID = ccsid; }
long TQTextIndexDefKYT::getMinChanges() const { return _minChanges; }
void TQTextIndexDefKYT::setMinChanges(long count) { _minChanges = count; }
long TQTextIndexDefKYT::getCommitCount() const { return _commitCount; }
void TQTextIndexDefKYT::setCommitCount(long count) { _commitCount = count; }
TQString TQTextIndexDefKYT::getIndexLangCode() const { return _indexLangCode; }
void TQTextIndexDefKYT::setIndexLangCode(const char* code) { _indexLangCode = code; }
TQString TQTextIndexDefKYT::getFormat() const { return _format; }
void TQTextIndexDefKYT::setFormat(const char* format) { _format = format; }
TQString TQTextIndexDefKYT::getUpdateFrequency() const { return _updateFrequency; }
void TQTextIndexDefKYT::setUpdateFrequency(const char* frequency) { _updateFrequency = frequency; }
TQString TQTextIndexDefKYT::getIndexDir() const { return _indexDir; }
void TQTextIndexDefKYT::setIndexDir(const char* dir) { _indexDir = dir; }
TQString TQTextIndexDefKYT::getWorkingDir() const { return _workingDir; }
void TQTextIndexDefKYT::setWorkingDir(const char* dir) { _workingDir = dir; }
TQString TQTextIndexDefKYT::getModelName() const { return _modelName; }
void TQTextIndexDefKYT::setModelName(const char* name) { _modelName = name; }
TQString TQTextIndexDefKYT::getModelFile() const { return _modelFile; }
void TQTextIndexDefKYT::setModelFile(const char* file) { _modelFile = file; }
TQString TQTextIndexDefKYT::getUDFName() const { return _udfName; }
void TQTextIndexDefKYT::setUDFName(const char* name) { _udfName = name; }
TQString TQTextIndexDefKYT::getUDFSchema() const { return _udfSchema; }
void TQTextIndexDefKYT::setUDFSchema(const char* schema) { _udfSchema = schema; }
