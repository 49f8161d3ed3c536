// One installed package as the tool extension lists it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace calvex::wrappertools {

struct PackageInfo {
    std::string packageId;
    /// Absent when the row has no tab.
    std::optional<std::string> label;

    /// "id\tlabel[\tmore...]": the first piece is the id, the second the label, the rest ignored.
    static PackageInfo parseFromTabbedRow(std::string_view row);
};

}  // namespace calvex::wrappertools
