#pragma once
#include "TQSequentialIterator.h"
#include "vloexport.h"

class TQLinkCollection;
class tqDataObjectBase;

// Walks only the outbound (direction 0) or only the inbound (1) links of a
// link collection, as seen from `owner`: a link matches when the pid text
// of its source (outbound) or target (inbound) equals the owner's, read at
// every call. It keeps a position of its own; the collection's positional
// operations do not accept it.
class VLO_EXPORT TQLinkIterator : public TQSequentialIterator {
public:
    TQLinkIterator(const TQLinkCollection& collection, short direction, tqDataObjectBase* owner);
    TQLinkIterator(const TQLinkIterator& other);
    ~TQLinkIterator() override;

    TQAny* next() override;
    void reset() override;
    int more() override;
    TQAny* previous() override;
    int setToFirst() override;
    int setToLast() override;
    int setToNext() override;
    int setToPrevious() override;
    TQAny* at() override;

protected:
    TQSequentialCollection::PNode* getCurrentNode() const;
    void setCurrentNode(TQSequentialCollection::PNode* node);

private:
    int _matches(TQSequentialCollection::PNode* node) const;
    TQSequentialCollection::PNode* _forwardFrom(TQSequentialCollection::PNode* node) const;
    TQSequentialCollection::PNode* _backwardFrom(TQSequentialCollection::PNode* node) const;

    TQSequentialCollection::PNode* _current;
    int _beforeFirst;
    short _direction;
    tqDataObjectBase* _owner;
};
