#pragma once
#include <string>

// Where the log's settings are found, for the log manager that reads them
// and the administration that edits them.
namespace plog {

// The settings file, in the configuration directory.
inline constexpr const char* kConfigFile = "vlologconfig.properties";

// The configuration directory: ORVANELUROOT names the product root, whose
// lugmt/orvaneluconfig.properties names the working directory (key
// ORVANELUWorkingDirectory), whose lugmt/connectors/ holds the settings.
// Empty when anything on the way is missing. `propertiesFile`, when given,
// receives the path of the product's properties file (empty when
// ORVANELUROOT is not set).
std::string configurationDirectory(std::string* propertiesFile = nullptr);

}  // namespace plog
