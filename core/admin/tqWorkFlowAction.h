#pragma once
#include <cstdint>

#include "TQString.h"
#include "tqCheckableObject.h"
#include "vloexport.h"

class tqDatastore;

// A workflow action definition: name, description, prompt, shortcut,
// command, icon and an optional user exit (a function in a library, a class
// or a URL). The base keeps every attribute in memory and moves the icon
// between memory and files; what needs a server (check-in and check-out,
// add, del, update, retrieve, the action text) raises TQUsageError 341 until
// a connector overrides it. Connectors keep this order of operations.
//
// The icon buffer is the object's own. Its capacity is tracked apart from
// the icon data length, which setIconDataLen sets alone (callers set the
// length first and then hand the bytes to setIconData). A negative length,
// one beyond 32 bits, and writing more bytes than the buffer holds are
// refused with 303 rather than reading past the buffer. Objects are not
// copied: each owns its icon.
class VLO_EXPORT tqWorkFlowAction : public tqCheckableObject {
public:
    tqWorkFlowAction();
    explicit tqWorkFlowAction(tqDatastore* datastore);
    tqWorkFlowAction(tqDatastore* datastore, const char* name, const char* description);
    ~tqWorkFlowAction() override;

    tqWorkFlowAction(const tqWorkFlowAction&) = delete;
    tqWorkFlowAction& operator=(const tqWorkFlowAction&) = delete;

    void checkin() override;
    void checkout() override;
    void unlockCheckedOut() override;
    TQString getCheckedOutUserid() override;
    virtual TQString getItemId() const;
    virtual void setItemId(const char* itemId);
    virtual TQString getCompId() const;
    virtual void setCompId(const char* compId);
    // Reads the whole file as the icon. A file that cannot be opened or
    // read completely raises TQXDOError 358 and leaves the object as it
    // was; an empty file sets the length to 0 and keeps the buffer.
    virtual void setIconDataFromFile(const char* path);
    // Writes the icon to the file, creating or emptying it: 360 when it
    // cannot be opened, 362 when not every byte was written.
    virtual void getIconDataToFile(const char* path);
    virtual void setIconDataLen(long length);
    virtual long getIconDataLen() const;
    // The buffer itself, valid until the next icon operation that replaces
    // it; null when the action has no icon buffer.
    virtual char* getIconData() const;
    // Copies icon data length + 1 bytes from `data` (the icon and, as a
    // rule, a closing zero byte) into a new buffer.
    virtual void setIconData(const char* data);
    virtual long getWFUserExitFlag() const;
    virtual void setWFUserExitFlag(long flag);
    virtual TQString getWFUserExitClassName() const;
    virtual void setWFUserExitClassName(const char* className);
    virtual TQString getWFUserExitFunction() const;
    virtual void setWFUserExitFunction(const char* function);
    virtual TQString getWFUserExitDLL() const;
    virtual void setWFUserExitDLL(const char* library);
    virtual TQString getCommand() const;
    virtual void setCommand(const char* command);
    virtual TQString getWFUserExitURL() const;
    virtual void setWFUserExitURL(const char* url);
    virtual TQString getPrompt() const;
    virtual void setPrompt(const char* prompt);
    virtual TQString getShortcut() const;
    virtual void setShortcut(const char* shortcut);
    // The action text belongs to the connectors; no field here.
    virtual TQString getAction() const;
    virtual void setAction(const char* action);
    virtual int isPredefined() const;
    virtual void setPredefined(int predefined);
    virtual void add();
    virtual void del();
    virtual void update();
    virtual void retrieve();
    virtual TQString getDescription() const;
    virtual TQString getName() const;
    virtual void setDescription(const char* description);
    virtual void setName(const char* name);
    // The datastore the definition belongs to; not owned.
    virtual void setDatastore(tqDatastore* datastore);
    virtual tqDatastore* getDatastore();

private:
    // Replaces the icon buffer with `buffer` holding `capacity` icon bytes
    // and one more byte.
    void _takeIcon(char* buffer, int32_t capacity);

    TQString _description;
    TQString _name;
    tqDatastore* _datastore;
    TQString _itemId;
    TQString _compId;
    char* _iconData;
    int32_t _iconDataLen;
    int32_t _iconCapacity;  // icon bytes the buffer holds, the extra byte not counted
    TQString _userExitFunction;
    TQString _userExitDLL;
    TQString _userExitClassName;
    TQString _userExitURL;
    long _userExitFlag;
    TQString _prompt;
    TQString _shortcut;
    TQString _command;
    int _predefined;
};
