# The layers of the layer check's own tests (tests/layers/tree), read as
# cmake -DCASE=<name> -P: "unnamed" names no upward pair, "named" names the
# one upward include of the tree, "stray" names a pair with an unknown area,
# "circle" names an upward pair whose upper area includes the lower again.
set(VLO_UNNAMED_AREAS low high)
set(VLO_NAMED_AREAS low high)
set(VLO_NAMED_UPWARD "low>high")
set(VLO_STRAY_AREAS low high)
set(VLO_STRAY_UPWARD "low>nowhere")
set(VLO_CIRCLE_AREAS base top)
set(VLO_CIRCLE_UPWARD "base>top")
# The call check's tree (tests/layers/calls), whose low area calls a function
# of its high area: "calls" names no upward call, "callsnamed" names that one,
# "callsstale" names it and one that is no longer made.
set(VLO_CALLS_AREAS low high)
set(VLO_CALLSNAMED_AREAS low high)
set(VLO_CALLSNAMED_UPWARD_CALLS "low>high:layercase::highAnswer")
set(VLO_CALLSSTALE_AREAS low high)
set(VLO_CALLSSTALE_UPWARD_CALLS "low>high:layercase::highAnswer" "low>high:layercase::gone")
