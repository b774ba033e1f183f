#pragma once
// Every result of a federated query at once, grouped by member: one
// TQResults per member server that returned objects, kept in a
// TQFederatedCollection that this object owns. Walk it object by object
// across all members (createIterator) or member by member
// (createMemberIterator). Deleting it frees every result of the query.
// It is a plain value holder: it cannot be queried further.
#include "TQResults.h"
#include "vloexport.h"

class TQFederatedCollection;
class tqDatastore;

class VLO_EXPORT TQResultsFed : public TQResults {
public:
    explicit TQResultsFed(const tqDatastore& datastore);
    ~TQResultsFed() override;

    unsigned long cardinality() override;
    TQAny* retrieveElementAt(tqIterator& where) override;
    tqIterator* createIterator() const override;
    void addElement(const TQAny& element) override;
    void insertElementAt(const TQAny& element, tqIterator& where) override;
    void replaceElementAt(const TQAny& element, tqIterator& where) override;
    void removeElementAt(tqIterator& where) override;
    void removeAllElements() override;
    void sort(tqSort* sorter, int order) override;
    void sort(int order) override;
    void setSortFunction(tqSort* sorter) override;
    tqSort* getSortFunction() const override;
    // Always TQUsageError 341.
    TQAny evaluate(const char* query, short qlType, const TQNVPair* options) override;

    // The number of member collections (0 without a federated collection).
    unsigned long memberCardinality();
    // Walks the member collections; null without a federated collection.
    tqIterator* createMemberIterator();
    // Deletes the collection held so far and owns `collection`.
    void setFedColl(TQFederatedCollection* collection);

private:
    TQResultsFed(const TQResultsFed&) = delete;
    TQResultsFed& operator=(const TQResultsFed&) = delete;

    TQFederatedCollection* _fedColl = nullptr;
};
