#pragma once
// One workflow diagram of the federated library server: the framework's
// diagram with its process definition text, display and notification
// settings, performer, internal time stamp and numbered prompt variables.
// Stored, read, changed, deleted, checked out and in through its own
// procedure object.
#include <array>
#include <map>

#include "TQString.h"
#include "tqWorkFlowDiagram.h"
#include "vloexport.h"

class PWFMgmtImpFed;
class TQTimestamp;
class tqDatastore;

class VLO_EXPORT TQWorkFlowDiagramFed : public tqWorkFlowDiagram {
public:
    TQWorkFlowDiagramFed();
    // A null datastore raises TQException 458, one not connected 310.
    explicit TQWorkFlowDiagramFed(tqDatastore* datastore);
    TQWorkFlowDiagramFed(tqDatastore* datastore, const char* name, const char* description);
    ~TQWorkFlowDiagramFed() override;

    void checkin() override;
    // Checks the diagram out and takes over what the server holds; a
    // check-out held by another user raises 2523.
    void checkout() override;
    void unlockCheckedOut() override;
    TQString getCheckedOutUserid() override;
    void add() override;
    void del() override;
    void update() override;
    void retrieve() override;
    virtual TQString getDetailACL() const;
    virtual void setDetailACL(const char* acl);

    long getID() const { return _id; }
    void setID(long id) { _id = id; }
    TQString getNotifyAfter() const { return _notifyAfter; }
    void setNotifyAfter(const char* text) { _notifyAfter = text; }
    TQString getWorkFlowActionListName() const { return _actionListName; }
    void setWorkFlowActionListName(const char* name) { _actionListName = name; }
    TQString getWorkFlowVXL() const;
    // An empty or null text leaves the diagram without one.
    void setWorkFlowVXL(const char* text);
    void getWorkFlowVXLToFile(const char* path) const;
    void setWorkFlowVXLFromFile(const char* path);
    TQString getWorkFlowFont() const { return _font; }
    void setWorkFlowFont(const char* font) { _font = font; }
    short getWorkFlowIconType() const { return _iconType; }
    void setWorkFlowIconType(short type) { _iconType = type; }
    long getWorkFlowIconSize() const { return _iconSize; }
    void setWorkFlowIconSize(long size) { _iconSize = size; }
    // The held time stamp itself (may be null).
    TQTimestamp* getWorkFlowInternalTimeStamp() const { return _timeStamp; }
    // The diagram owns `stamp` from now on; null is allowed.
    void setWorkFlowInternalTimeStamp(TQTimestamp* stamp);
    TQString getWorkFlowLastUserExitDirectoryShown() const { return _lastUserExitDirectory; }
    void setWorkFlowLastUserExitDirectoryShown(const char* directory) { _lastUserExitDirectory = directory; }
    TQString getWorkFlowKelpaCodePage() const { return _kelpaCodePage; }
    void setWorkFlowKelpaCodePage(const char* codePage) { _kelpaCodePage = codePage; }
    TQString getWorkFlowKelpaRelease() const { return _kelpaRelease; }
    void setWorkFlowKelpaRelease(const char* release) { _kelpaRelease = release; }
    int isWorkFlowNotifyEnabled() const { return _notifyEnabled; }
    void setWorkFlowNotifyEnabled(int enabled) { _notifyEnabled = enabled; }
    TQString getWorkFlowNotifyTo() const { return _notifyTo; }
    void setWorkFlowNotifyTo(const char* to) { _notifyTo = to; }
    TQString getWorkFlowPerformByGroup() const { return _performByGroup; }
    void setWorkFlowPerformByGroup(const char* group) { _performByGroup = group; }
    TQString getWorkFlowPerformByUser() const { return _performByUser; }
    void setWorkFlowPerformByUser(const char* user) { _performByUser = user; }
    TQString getWorkFlowRelease() const { return _release; }
    void setWorkFlowRelease(const char* release) { _release = release; }
    int isWorkFlowShowDialog() const { return _showDialog; }
    void setWorkFlowShowDialog(int show) { _showDialog = show; }

    // Prompt variables by index; any index is taken.
    TQString getWorkFlowVariableName(short index) const;
    TQString getWorkFlowVariablePrompt(short index) const;
    TQString getWorkFlowVariableValue(short index) const;
    int getWorkFlowVariablePromptFlag(short index) const;
    void setWorkFlowVariableName(short index, const char* name);
    void setWorkFlowVariablePrompt(short index, const char* prompt);
    void setWorkFlowVariableValue(short index, const char* value);
    void setWorkFlowVariablePromptFlag(short index, int flag);
    long getPromptCount() const { return static_cast<long>(_prompts.size()); }
    // The indexes in ascending order, as decimal texts; an array the caller
    // frees with delete[].
    TQString* getPromptKeys(long& count) const;

private:
    // [0] flag "T"/"F", [1] prompt, [2] variable name, [3] value.
    using PromptEntry = std::array<TQString, 4>;

    // `work` on the procedure object, for `method` (PWFMgmtImpFed::call).
    template <class Work>
    decltype(auto) _call(const char* method, Work&& work);
    void _setVariableText(short index, int place, const char* text);
    TQString _variableText(short index, int place) const;
    // Takes over what a diagram read from the server holds, and deletes it.
    void _takeOver(TQWorkFlowDiagramFed* source);

    TQString _detailACL;
    long _id = -1;
    TQString _notifyAfter;
    TQString _actionListName;
    char* _vxl = nullptr;
    TQString _font;
    short _iconType = -1;
    long _iconSize = -1;
    TQTimestamp* _timeStamp = nullptr;
    TQString _lastUserExitDirectory;
    TQString _kelpaCodePage;
    TQString _kelpaRelease;
    int _notifyEnabled = 0;
    TQString _notifyTo;
    TQString _performByGroup;
    TQString _performByUser;
    TQString _release;
    int _showDialog = 0;
    std::map<short, PromptEntry> _prompts;
    PWFMgmtImpFed* _impl = nullptr;
};
