#pragma once

#include <QString>
#include <memory>

namespace cubemodel {

// One user or user group of a role. Texts start empty and are stored and read as given.
class clsUser {
public:
    static std::shared_ptr<clsUser> create();

    clsUser() = default;
    clsUser(const clsUser&) = delete;
    clsUser& operator=(const clsUser&) = delete;

    // Free for the client's own use; nothing in the tool set reads it.
    QString Key;

    // Domain for this User
    void setUserDomain(const QString& value) { userDomain_ = value; }
    QString UserDomain() const { return userDomain_; }

    // Name for this User
    void setUserName(const QString& value) { userName_ = value; }
    QString UserName() const { return userName_; }

private:
    QString userDomain_;
    QString userName_;
};

} // namespace cubemodel
