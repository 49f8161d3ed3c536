#include "calvex/wrappertools/PackageInfo.h"

namespace calvex::wrappertools {

PackageInfo PackageInfo::parseFromTabbedRow(std::string_view row) {
    PackageInfo info;
    auto tab = row.find('\t');
    info.packageId = std::string(row.substr(0, tab));
    if (tab == std::string_view::npos) return info;
    auto rest = row.substr(tab + 1);
    info.label = std::string(rest.substr(0, rest.find('\t')));
    return info;
}

}  // namespace calvex::wrappertools
