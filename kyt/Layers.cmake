# The areas of the main connector, lowest first: the one list that the build
# makes the library from and that the layer check (cmake/VloLayerCheck.cmake)
# holds its includes to. The session (connection, logon, options,
# stored-procedure calls) is at the bottom; the datastore facade, which makes
# and hands out every manager, is at the top. A file includes headers of its
# own area and of the areas before it; any upward include fails the build.
# Content objects sit below the item operations, which retrieve and build
# document parts as content objects; a content object's own item writing
# goes through the writer that items registers (content/PLobItemWriterKYT.h).
set(VLO_KYT_AREAS session rm defs cache admin acl users ops content items query routing datastore)
set(VLO_KYT_UPWARD)

# The calls that still point up the layers, each named "from>to:Qualified::name"
# for the call check (cmake/VloCallCheck.cmake), which fails on any other
# upward call and on a named one that is no longer made.
set(VLO_KYT_UPWARD_CALLS)
# TQDatastoreKYT is one class over two areas: its session side in session/
# (construction, which lays down its table of virtual operations, connect,
# disconnect) binds the facade's bodies in datastore/; this goes when the
# session stands below the face as a class of its own.
list(APPEND VLO_KYT_UPWARD_CALLS
  "session>datastore:PTimingRecordKYT::~PTimingRecordKYT"
  "session>datastore:TQDatastoreKYT::_dropDefinition"
  "session>datastore:TQDatastoreKYT::_makeFacade"
  "session>datastore:TQDatastoreKYT::_privilegeName"
  "session>datastore:TQDatastoreKYT::_releaseFacade"
  "session>datastore:TQDatastoreKYT::_rollBackOpenTransaction"
  "session>datastore:TQDatastoreKYT::addExtension"
  "session>datastore:TQDatastoreKYT::addObject"
  "session>datastore:TQDatastoreKYT::addObjects"
  "session>datastore:TQDatastoreKYT::changePassword"
  "session>datastore:TQDatastoreKYT::checkIn"
  "session>datastore:TQDatastoreKYT::checkOut"
  "session>datastore:TQDatastoreKYT::checkedOutUserid"
  "session>datastore:TQDatastoreKYT::commit"
  "session>datastore:TQDatastoreKYT::createChildDDO"
  "session>datastore:TQDatastoreKYT::createDDO"
  "session>datastore:TQDatastoreKYT::datastoreDef"
  "session>datastore:TQDatastoreKYT::deleteObject"
  "session>datastore:TQDatastoreKYT::deleteObjects"
  "session>datastore:TQDatastoreKYT::evaluate"
  "session>datastore:TQDatastoreKYT::execute"
  "session>datastore:TQDatastoreKYT::executeWithCallback"
  "session>datastore:TQDatastoreKYT::getAttr"
  "session>datastore:TQDatastoreKYT::getClassName"
  "session>datastore:TQDatastoreKYT::getCompViewName"
  "session>datastore:TQDatastoreKYT::getExtension"
  "session>datastore:TQDatastoreKYT::getLogID"
  "session>datastore:TQDatastoreKYT::getMapping"
  "session>datastore:TQDatastoreKYT::isCheckedOut"
  "session>datastore:TQDatastoreKYT::isRoot"
  "session>datastore:TQDatastoreKYT::isSetupLikeKYTFolder"
  "session>datastore:TQDatastoreKYT::listEntities"
  "session>datastore:TQDatastoreKYT::listEntityAttrNames"
  "session>datastore:TQDatastoreKYT::listEntityAttrs"
  "session>datastore:TQDatastoreKYT::listEntityNames"
  "session>datastore:TQDatastoreKYT::listExtensionNames"
  "session>datastore:TQDatastoreKYT::listMappingNames"
  "session>datastore:TQDatastoreKYT::moveObject"
  "session>datastore:TQDatastoreKYT::reSetupAsKYTFolder"
  "session>datastore:TQDatastoreKYT::registerMapping"
  "session>datastore:TQDatastoreKYT::removeAllCursors"
  "session>datastore:TQDatastoreKYT::removeExtension"
  "session>datastore:TQDatastoreKYT::retrieveObject"
  "session>datastore:TQDatastoreKYT::retrieveObjects"
  "session>datastore:TQDatastoreKYT::rollback"
  "session>datastore:TQDatastoreKYT::setupAsKYTFolder"
  "session>datastore:TQDatastoreKYT::startTransaction"
  "session>datastore:TQDatastoreKYT::unRegisterMapping"
  "session>datastore:TQDatastoreKYT::updateObject"
  "session>datastore:TQDatastoreKYT::validate"
  "session>datastore:TQDatastoreKYT::workflowEnabled"
)
# A transaction manager names its log after the datastore's log id, which
# the facade answers.
list(APPEND VLO_KYT_UPWARD_CALLS
  "rm>datastore:TQDatastoreKYT::getLogID"
)
# The item workers ask the facade's document-model tests of a DDO and
# have it make a child component's DDO.
list(APPEND VLO_KYT_UPWARD_CALLS
  "items>datastore:TQDatastoreKYT::createChildDDO"
  "items>datastore:TQDatastoreKYT::isDocument"
  "items>datastore:TQDatastoreKYT::isSetupLikeKYTDocumentModelFolder"
  "ops>datastore:TQDatastoreKYT::isDefinedAsKYTDocumentModel"
  "ops>datastore:TQDatastoreKYT::isDefinedAsKYTDocumentModelDocument"
  "ops>datastore:TQDatastoreKYT::isSetupLikeKYTDocumentModelDocument"
)
# A cursor registers with the facade and makes the DDOs of its rows
# through it.
list(APPEND VLO_KYT_UPWARD_CALLS
  "query>datastore:TQDatastoreKYT::_createDDOOfPid"
  "query>datastore:TQDatastoreKYT::_rowsQuiet"
  "query>datastore:TQDatastoreKYT::addCursor"
  "query>datastore:TQDatastoreKYT::removeCursor"
)
# The administration object's manager accessors are made by the facade
# (datastore/TQDatastoreAdminKYT_managers.cpp).
list(APPEND VLO_KYT_UPWARD_CALLS
  "admin>datastore:TQDatastoreAdminKYT::authorizationMgmt"
  "admin>datastore:TQDatastoreAdminKYT::userManagement"
)
# The definition's administration accessors, declared in defs/ for their
# covariant returns, have their bodies in admin/.
list(APPEND VLO_KYT_UPWARD_CALLS
  "defs>admin:TQDatastoreDefKYT::administration"
  "defs>admin:TQDatastoreDefKYT::datastoreAdmin"
)
# The item-type reader's privilege codes have their body beside the access
# control lists in acl/.
list(APPEND VLO_KYT_UPWARD_CALLS
  "cache>acl:PGetItemTypeImpKYT::_privilegeCodes"
)
# The patron information that acl/ declares is made by users/, which
# implements it.
list(APPEND VLO_KYT_UPWARD_CALLS
  "acl>users:PPatronInfoKYT::make"
  "acl>users:PPatronInfoKYT::privilegeSetNameOf"
)
