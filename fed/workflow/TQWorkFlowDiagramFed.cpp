#include "TQWorkFlowDiagramFed.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "PThrow.h"
#include "PWFMgmtImpFed.h"
#include "TQException.h"
#include "TQTimestamp.h"
#include "tqDatastore.h"

namespace {

constexpr int FLAG = 0;
constexpr int PROMPT = 1;
constexpr int NAME = 2;
constexpr int VALUE = 3;

}  // namespace

TQWorkFlowDiagramFed::TQWorkFlowDiagramFed() = default;

TQWorkFlowDiagramFed::TQWorkFlowDiagramFed(tqDatastore* datastore)
    : tqWorkFlowDiagram(datastore), _impl(new PWFMgmtImpFed(datastore, "TQWorkFlowDiagramFed::TQWorkFlowDiagramFed")) {}

TQWorkFlowDiagramFed::TQWorkFlowDiagramFed(tqDatastore* datastore, const char* name, const char* description)
    : tqWorkFlowDiagram(datastore, name, description),
      _impl(new PWFMgmtImpFed(datastore, "TQWorkFlowDiagramFed::TQWorkFlowDiagramFed")) {}

TQWorkFlowDiagramFed::~TQWorkFlowDiagramFed() {
    delete _impl;
    delete[] _vxl;
    delete _timeStamp;
}

template <class Work>
decltype(auto) TQWorkFlowDiagramFed::_call(const char* method, Work&& work) {
    return PWFMgmtImpFed::call(_impl, getDatastore(), getName(), 2499, method, work);
}

void TQWorkFlowDiagramFed::add() {
    _id = _call("TQWorkFlowDiagramFed::add", [this](PWFMgmtImpFed& impl) { return impl.addWorkFlowDiagram(this); });
}

void TQWorkFlowDiagramFed::update() {
    _call("TQWorkFlowDiagramFed::update", [this](PWFMgmtImpFed& impl) { impl.updateWorkFlowDiagram(this); });
}

void TQWorkFlowDiagramFed::del() {
    TQString name = getName();
    _call("TQWorkFlowDiagramFed::del", [&name](PWFMgmtImpFed& impl) { impl.delWorkFlowDiagram(name); });
    setItemId("");
    setCompId("");
}

void TQWorkFlowDiagramFed::retrieve() {
    TQString name = getName();
    _takeOver(_call("TQWorkFlowDiagramFed::retrieve",
                    [&name](PWFMgmtImpFed& impl) { return impl.retrieveWorkFlowDiagram(name); }));
}

void TQWorkFlowDiagramFed::checkin() {
    _call("TQWorkFlowDiagramFed::checkin", [this](PWFMgmtImpFed& impl) { impl.checkinWorkFlowDiagram(this); });
}

void TQWorkFlowDiagramFed::checkout() {
    TQString name = getName();
    _takeOver(_call("TQWorkFlowDiagramFed::checkout",
                    [&name](PWFMgmtImpFed& impl) { return impl.checkoutWorkFlowDiagram(name); }));
}

void TQWorkFlowDiagramFed::unlockCheckedOut() {
    TQString name = getName();
    _call("TQWorkFlowDiagramFed::unlockCheckedOut", [&name](PWFMgmtImpFed& impl) { impl.unlockCheckedout(name); });
}

TQString TQWorkFlowDiagramFed::getCheckedOutUserid() {
    TQString name = getName();
    return _call("TQWorkFlowDiagramFed::getCheckedOutUserid",
                 [&name](PWFMgmtImpFed& impl) { return impl.getCheckedOutUserid(name); });
}

void TQWorkFlowDiagramFed::_takeOver(TQWorkFlowDiagramFed* source) {
    if (source == nullptr || source == this) return;
    const std::unique_ptr<TQWorkFlowDiagramFed> read(source);
    setItemId(source->getItemId());
    setCompId(source->getCompId());
    setACLName(source->getACLName());
    setData(source->getData());
    setDescription(source->getDescription());
    setName(source->getName());
    _detailACL = source->_detailACL;
    _id = source->_id;
    _notifyAfter = source->_notifyAfter;
    _actionListName = source->_actionListName;
    delete[] _vxl;
    _vxl = source->_vxl;
    source->_vxl = nullptr;
    _font = source->_font;
    _iconType = source->_iconType;
    _iconSize = source->_iconSize;
    delete _timeStamp;
    _timeStamp = source->_timeStamp;
    source->_timeStamp = nullptr;
    _lastUserExitDirectory = source->_lastUserExitDirectory;
    _kelpaCodePage = source->_kelpaCodePage;
    _kelpaRelease = source->_kelpaRelease;
    _notifyEnabled = source->_notifyEnabled;
    _notifyTo = source->_notifyTo;
    _performByGroup = source->_performByGroup;
    _performByUser = source->_performByUser;
    _release = source->_release;
    _showDialog = source->_showDialog;
    _prompts.swap(source->_prompts);
}

TQString TQWorkFlowDiagramFed::getDetailACL() const { return _detailACL; }
void TQWorkFlowDiagramFed::setDetailACL(const char* acl) { _detailACL = acl; }

TQString TQWorkFlowDiagramFed::getWorkFlowVXL() const { return TQString(_vxl); }

void TQWorkFlowDiagramFed::setWorkFlowVXL(const char* text) {
    delete[] _vxl;
    _vxl = nullptr;
    if (text == nullptr || *text == '\0') return;
    const size_t length = std::strlen(text);
    _vxl = new char[length + 1];
    std::memcpy(_vxl, text, length + 1);
}

void TQWorkFlowDiagramFed::getWorkFlowVXLToFile(const char* path) const {
    static const char* const METHOD = "TQWorkFlowDiagramFed::getWorkFlowVXLToFile";
    FILE* file = std::fopen(path, "w+");
    if (file == nullptr) vloRaiseCore<TQXDOError>(360, {METHOD, __LINE__}, TQString("(") + path + ")");
    const size_t length = _vxl != nullptr ? std::strlen(_vxl) : 0;
    const size_t written = length > 0 ? std::fwrite(_vxl, 1, length, file) : 0;
    std::fclose(file);
    if (written != length) vloRaiseCore<TQXDOError>(362, METHOD, "");
}

void TQWorkFlowDiagramFed::setWorkFlowVXLFromFile(const char* path) {
    static const char* const METHOD = "TQWorkFlowDiagramFed::setWorkFlowVXLFromFile";
    FILE* file = std::fopen(path, "r");
    if (file == nullptr) vloRaiseCore<TQXDOError>(358, {METHOD, __LINE__}, TQString("(") + path + ")");
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    if (size <= 0) {
        std::fclose(file);
        return;
    }
    std::rewind(file);
    auto buffer = std::make_unique<char[]>(static_cast<size_t>(size) + 1);
    const size_t read = std::fread(buffer.get(), 1, static_cast<size_t>(size), file);
    std::fclose(file);
    buffer[read] = '\0';
    delete[] _vxl;
    _vxl = buffer.release();
}

void TQWorkFlowDiagramFed::setWorkFlowInternalTimeStamp(TQTimestamp* stamp) {
    if (stamp == _timeStamp) return;
    delete _timeStamp;
    _timeStamp = stamp;
}

TQString TQWorkFlowDiagramFed::_variableText(short index, int place) const {
    auto found = _prompts.find(index);
    return found == _prompts.end() ? TQString() : found->second[static_cast<size_t>(place)];
}

void TQWorkFlowDiagramFed::_setVariableText(short index, int place, const char* text) {
    const TQString value(text);
    auto found = _prompts.find(index);
    if (found == _prompts.end()) {
        if (value.length() == 0) return;
        PromptEntry entry{TQString("F"), TQString(), TQString(), TQString()};
        entry[static_cast<size_t>(place)] = value;
        _prompts.emplace(index, entry);
        return;
    }
    PromptEntry& entry = found->second;
    bool othersEmpty = true;
    for (int p : {PROMPT, NAME, VALUE})
        if (p != place && entry[static_cast<size_t>(p)].length() != 0) othersEmpty = false;
    if (value.length() == 0 && othersEmpty) {
        _prompts.erase(found);
        return;
    }
    entry[static_cast<size_t>(place)] = value;
}

TQString TQWorkFlowDiagramFed::getWorkFlowVariableName(short index) const { return _variableText(index, NAME); }
TQString TQWorkFlowDiagramFed::getWorkFlowVariablePrompt(short index) const { return _variableText(index, PROMPT); }
TQString TQWorkFlowDiagramFed::getWorkFlowVariableValue(short index) const { return _variableText(index, VALUE); }

int TQWorkFlowDiagramFed::getWorkFlowVariablePromptFlag(short index) const {
    return _variableText(index, FLAG) == "T" ? 1 : 0;
}

void TQWorkFlowDiagramFed::setWorkFlowVariableName(short index, const char* name) { _setVariableText(index, NAME, name); }
void TQWorkFlowDiagramFed::setWorkFlowVariablePrompt(short index, const char* prompt) {
    _setVariableText(index, PROMPT, prompt);
}
void TQWorkFlowDiagramFed::setWorkFlowVariableValue(short index, const char* value) {
    _setVariableText(index, VALUE, value);
}

void TQWorkFlowDiagramFed::setWorkFlowVariablePromptFlag(short index, int flag) {
    auto found = _prompts.find(index);
    if (found == _prompts.end()) found = _prompts.emplace(index, PromptEntry{}).first;
    found->second[FLAG] = flag != 0 ? "T" : "F";
}

TQString* TQWorkFlowDiagramFed::getPromptKeys(long& count) const {
    count = static_cast<long>(_prompts.size());
    auto* keys = new TQString[_prompts.size()];
    size_t i = 0;
    for (const auto& entry : _prompts) keys[i++] = TQString(static_cast<long>(entry.first));
    return keys;
}
