#pragma once
#include "TQString.h"
#include "tqCheckableObject.h"
#include "vloexport.h"

class tqDatastore;

// A workflow diagram definition: name, description, the name of an
// access-control list and the diagram's definition as one text, which the
// class reads from and writes to text files. What needs a server raises
// TQUsageError 341 until a connector overrides it. Connectors keep this
// order of operations. Objects are not copied: each owns its data.
class VLO_EXPORT tqWorkFlowDiagram : public tqCheckableObject {
public:
    tqWorkFlowDiagram();
    explicit tqWorkFlowDiagram(tqDatastore* datastore);
    tqWorkFlowDiagram(tqDatastore* datastore, const char* name, const char* description);
    ~tqWorkFlowDiagram() override;

    tqWorkFlowDiagram(const tqWorkFlowDiagram&) = delete;
    tqWorkFlowDiagram& operator=(const tqWorkFlowDiagram&) = delete;

    void checkin() override;
    void checkout() override;
    void unlockCheckedOut() override;
    TQString getCheckedOutUserid() override;
    virtual TQString getItemId() const;
    virtual void setItemId(const char* itemId);
    virtual TQString getCompId() const;
    virtual void setCompId(const char* compId);
    virtual TQString getACLName() const;
    virtual void setACLName(const char* aclName);
    // The definition text; empty when the diagram has no data.
    virtual TQString getData() const;
    // An empty or null text leaves the diagram without data.
    virtual void setData(const char* text);
    // Writes the text to the file, creating or emptying it: TQXDOError 360
    // when it cannot be opened, 362 when not every byte was written.
    virtual void getDataToFile(const char* path) const;
    // Reads the whole file as the text. A file that cannot be opened or
    // read completely raises TQXDOError 358 and leaves the data as it was;
    // an empty file keeps the data too.
    virtual void setDataFromFile(const char* path);
    virtual void add();
    virtual void del();
    virtual void update();
    virtual void retrieve();
    // The datastore the definition belongs to; not owned.
    virtual tqDatastore* getDatastore();
    virtual void setDatastore(tqDatastore* datastore);
    virtual TQString getDescription() const;
    virtual void setDescription(const char* description);
    virtual TQString getName() const;
    virtual void setName(const char* name);

private:
    TQString _itemId;
    TQString _compId;
    TQString _aclName;
    char* _data;  // a zero-terminated text, or null for no data
    tqDatastore* _datastore;
    TQString _description;
    TQString _name;
};
