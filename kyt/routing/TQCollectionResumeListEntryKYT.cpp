#include "TQCollectionResumeListEntryKYT.h"

#include "PRoutingCheckKYT.h"

TQCollectionResumeListEntryKYT::TQCollectionResumeListEntryKYT() : _folderItemTypeName("") {}

TQCollectionResumeListEntryKYT::~TQCollectionResumeListEntryKYT() = default;

TQString TQCollectionResumeListEntryKYT::getFolderItemTypeName() { return _folderItemTypeName; }

void TQCollectionResumeListEntryKYT::setFolderItemTypeName(const char* name) {
    routing::checkText(name, "RequiredFolderItemTypeName", 0, 32, false,
                       PThrowSite{"TQCollectionResumeListEntryKYT::setFolderItemTypeName"});
    _folderItemTypeName = routing::stripped(name);
}
