# The areas of the federated connector, lowest first: the one list that the
# build makes the library from and that the layer check
# (cmake/VloLayerCheck.cmake) holds its includes to. At the bottom the
# catalogue connection (its statements, handles and call parameters, the
# quoting of literals, the catalogue cache) and the message lookup that every
# area uses; then the user and group records, the workflow service, the
# datastore itself (configuration with its server list, connect, logon), the
# definitions (with the catalogue cache's look-ups, which build them), the
# administration, the object operations, access control, and on top the
# federated queries. A file includes headers of its own area and of the
# areas before it, and any upward include fails the build.
set(VLO_FED_AREAS catalog users workflow core defs admin ops acl query)
# No area includes upwards. Where a lower area needs a higher one it owns
# the interface that the higher one implements: the user and group records
# and the search templates ask for group memberships through
# PGroupMembershipFed (users/), which the user-management facade
# implements; the datastore knows its open cursors as PDatastoreCursorFed
# (core/). Code that works on a lower area's objects but needs a higher
# area lives with the higher one: the checks of user definitions against
# privilege sets, and the administration's access-control management, are
# in acl/.
set(VLO_FED_UPWARD)

# The calls that still point up the layers, each named "from>to:Qualified::name"
# for the call check (cmake/VloCallCheck.cmake), which fails on any other
# upward call and on a named one that is no longer made.
set(VLO_FED_UPWARD_CALLS)
# TQDatastoreFed's bodies are spread over five areas; its table of virtual
# operations, made with its constructor in core/, binds those of admin/,
# defs/, ops/ and query/.
list(APPEND VLO_FED_UPWARD_CALLS
  "core>admin:TQDatastoreFed::_cacheAllMappings"
  "core>admin:TQDatastoreFed::_memberKey"
  "core>admin:TQDatastoreFed::addExtension"
  "core>admin:TQDatastoreFed::commit"
  "core>admin:TQDatastoreFed::createDDO"
  "core>admin:TQDatastoreFed::getExtension"
  "core>admin:TQDatastoreFed::getMapping"
  "core>admin:TQDatastoreFed::listEntities"
  "core>admin:TQDatastoreFed::listEntityAttrNames"
  "core>admin:TQDatastoreFed::listEntityAttrs"
  "core>admin:TQDatastoreFed::listEntityNames"
  "core>admin:TQDatastoreFed::listExtensionNames"
  "core>admin:TQDatastoreFed::listMappingNames"
  "core>admin:TQDatastoreFed::registerMapping"
  "core>admin:TQDatastoreFed::removeExtension"
  "core>admin:TQDatastoreFed::rollback"
  "core>admin:TQDatastoreFed::unRegisterMapping"
  "core>defs:TQDatastoreFed::_dropCatalogueCache"
  "core>defs:TQDatastoreFed::datastoreDef"
  "core>defs:TQDatastoreFed::getSearchTemplate"
  "core>defs:TQDatastoreFed::listSearchTemplateNames"
  "core>defs:TQDatastoreFed::listSearchTemplates"
  "core>ops:TQDatastoreFed::addObject"
  "core>ops:TQDatastoreFed::addObjects"
  "core>ops:TQDatastoreFed::deleteObject"
  "core>ops:TQDatastoreFed::deleteObjects"
  "core>ops:TQDatastoreFed::retrieveObject"
  "core>ops:TQDatastoreFed::retrieveObjects"
  "core>ops:TQDatastoreFed::updateObject"
  "core>ops:TQDatastoreFed::updateObjects"
  "core>query:TQDatastoreFed::_poolMember"
  "core>query:TQDatastoreFed::createQuery"
  "core>query:TQDatastoreFed::evaluate"
  "core>query:TQDatastoreFed::execute"
  "core>query:TQDatastoreFed::executeWithCallback"
)
# The definition's administration accessor and the password change have
# their bodies in admin/.
list(APPEND VLO_FED_UPWARD_CALLS
  "defs>admin:TQDatastoreDefFed::datastoreAdmin"
  "defs>admin:TQDatastoreFed::changePassword"
)
# The search template's query making has its body in query/.
list(APPEND VLO_FED_UPWARD_CALLS
  "defs>query:TQSearchTemplateFed::createQuery"
  "defs>query:TQSearchTemplateFed::createQueryExpr"
  "defs>query:TQSearchTemplateFed::getAssocFedEntity"
  "defs>query:TQSearchTemplateFed::getAssocFedTextEntity"
)
# The catalogue's entity look-ups have their bodies in defs/.
list(APPEND VLO_FED_UPWARD_CALLS
  "catalog>defs:PCacheFed::findEntity"
  "catalog>defs:PCacheFed::getFedEntityId"
)
# The user, domain and administration classes keep their privilege-set and
# access-list bodies in acl/.
list(APPEND VLO_FED_UPWARD_CALLS
  "admin>acl:PUserMgmtImpFed::getUserPrivilegeSet"
  "admin>acl:TQAdminDomainsMgmtFed::addACLNames"
  "admin>acl:TQAdminDomainsMgmtFed::addPrivSetNames"
  "admin>acl:TQAdminDomainsMgmtFed::listACLNames"
  "admin>acl:TQAdminDomainsMgmtFed::listPrivSetNames"
  "admin>acl:TQAdminDomainsMgmtFed::removeACLNames"
  "admin>acl:TQAdminDomainsMgmtFed::removePrivSetNames"
  "admin>acl:TQDatastoreAdminFed::aclManagement"
  "admin>acl:TQDatastoreAdminFed::authorizationMgmt"
  "admin>acl:TQUserMgmtFed::isAdminUser"
  "users>acl:PUserMgmtImpFed::_privSetNames"
  "users>acl:PUserMgmtImpFed::getGroupCoordinator"
  "users>acl:PUserMgmtImpFed::getWFService"
  "users>acl:PUserMgmtImpFed::hasSuperWorkflowPriv"
  "users>acl:PUserMgmtImpFed::retrieveID"
  "users>acl:PUserMgmtImpFed::validateDomains"
  "users>acl:PUserMgmtImpFed::validateGroupDomain"
  "users>acl:PUserMgmtImpFed::validatePswd"
)
