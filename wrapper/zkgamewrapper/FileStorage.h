// Downloaded copies that take the place of packaged files, kept flat in the storage folder.
#pragma once

#include <string>

namespace brindlecove::zkgamewrapper {

/// Class-level only and stateless: each call asks the file system afresh. A stored copy of
/// "larkspurquest/sceneData.xml" lies in the storage folder as "larkspurquest_sceneData.xml".
///   FileStorage::storeFile("larkspurquest/sceneData.xml", bytes);
///   loader->load(FileStorage::getFilePath("larkspurquest/sceneData.xml"));  //
///   "app-storage:/larkspurquest_sceneData.xml"
/// Every name stays inside the storage folder (one confinement rule with the runtime's stores): a
/// name that would leave it, by "..", a separator left after flattening or a link, has no stored
/// copy and cannot be stored.
class FileStorage {
public:
    FileStorage() = delete;

    static std::string getStorageDirectory();
    /// The runtime's address of the stored copy when one exists (a folder counts), else `name`.
    /// A stored code module is never handed out: code loads only from the application folder.
    static std::string getFilePath(const std::string& name);
    /// Writes (atomically, whole) `bytes` under the flat name; raises rt::Error when the name is
    /// refused or the write fails.
    static void storeFile(const std::string& name, const std::string& bytes);

private:
    /// The first "/" and then the first "\" each become "_"; later ones stay.
    static std::string flatName(const std::string& name);
};

}  // namespace brindlecove::zkgamewrapper
