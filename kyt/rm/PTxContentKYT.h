#pragma once
// A content object as its transaction manager sees it. The manager ends the
// transfers of the objects that stored content under its transaction; all
// it needs of one is the record of the resource manager and collection the
// content went to. The content objects sit above the transaction manager
// and hand themselves to it through this.
class TQRMInfoKYT;

class PTxContentKYT {
public:
    // The object's record of its resource manager and collection, made when
    // the object has none; the object keeps it.
    virtual TQRMInfoKYT* transferRMInfo() = 0;

protected:
    ~PTxContentKYT() = default;
};
