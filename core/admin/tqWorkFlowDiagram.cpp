/*
 * Holds a diagram's text in one heap buffer that the object owns, next to plain name, description
 * and list-name values. The text comes in through setData or setDataFromFile and goes out through
 * getData or getDataToFile. Both ways in finish the new buffer before they free the old one.
 */
#include "tqWorkFlowDiagram.h"

#include <cstring>

#include "PFileData.h"
#include "PThrow.h"
#include "PWorkFlowObjectDefaults.h"

tqWorkFlowDiagram::tqWorkFlowDiagram() : _data(nullptr), _datastore(nullptr) {}

tqWorkFlowDiagram::tqWorkFlowDiagram(tqDatastore* datastore) : _data(nullptr), _datastore(datastore) {}

tqWorkFlowDiagram::tqWorkFlowDiagram(tqDatastore* datastore, const char* name, const char* description)
    : _data(nullptr), _datastore(datastore), _description(description), _name(name) {}

tqWorkFlowDiagram::~tqWorkFlowDiagram() { delete[] _data; }

VLO_WORKFLOW_OBJECT_DEFAULTS(tqWorkFlowDiagram)

TQString tqWorkFlowDiagram::getACLName() const { return _aclName; }

void tqWorkFlowDiagram::setACLName(const char* aclName) { _aclName = aclName; }

TQString tqWorkFlowDiagram::getData() const { return TQString(_data); }

// The copy is made before the old buffer is freed, so a failed allocation keeps the old text, and
// a pointer into the present text is still valid while it is read. The text "ab" takes 3 bytes,
// with its zero.
void tqWorkFlowDiagram::setData(const char* text) {
    char* copy = nullptr;
    if (text && *text) {
        size_t length = std::strlen(text);
        copy = new char[length + 1];
        std::memcpy(copy, text, length + 1);
    }
    delete[] _data;
    _data = copy;
}

void tqWorkFlowDiagram::getDataToFile(const char* path) const {
    // The null test is needed because strlen must not be given a null pointer; no data means
    // length 0.
    pfile::writeWhole(path, _data, _data ? std::strlen(_data) : 0,
                      PThrowSite{"tqWorkFlowDiagram::getDataToFile"});
}

void tqWorkFlowDiagram::setDataFromFile(const char* path) {
    pfile::PFileBytes text =
        pfile::readWhole(path, PThrowSite{"tqWorkFlowDiagram::setDataFromFile"});
    if (text.length == 0) return;  // an empty file keeps the data
    delete[] _data;
    // Ownership passes to the object here, so the buffer has to suit delete[] and end in a zero,
    // which strlen relies on.
    _data = text.bytes.release();
}

tqDatastore* tqWorkFlowDiagram::getDatastore() { return _datastore; }

void tqWorkFlowDiagram::setDatastore(tqDatastore* datastore) { _datastore = datastore; }

TQString tqWorkFlowDiagram::getDescription() const { return _description; }

void tqWorkFlowDiagram::setDescription(const char* description) { _description = description; }

TQString tqWorkFlowDiagram::getName() const { return _name; }

void tqWorkFlowDiagram::setName(const char* name) { _name = name; }
