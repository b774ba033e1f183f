#pragma once
// A resume-list entry of a collecting work node: it also names the item
// type of the folder in which the items are collected.
#include "TQResumeListEntryKYT.h"

class VLO_EXPORT TQCollectionResumeListEntryKYT : public TQResumeListEntryKYT {
public:
    TQCollectionResumeListEntryKYT();
    TQCollectionResumeListEntryKYT(const TQCollectionResumeListEntryKYT& other) = default;
    TQCollectionResumeListEntryKYT& operator=(const TQCollectionResumeListEntryKYT& other) = default;
    ~TQCollectionResumeListEntryKYT() override;

    TQString getFolderItemTypeName();
    void setFolderItemTypeName(const char* name);

private:
    TQString _folderItemTypeName;
};
