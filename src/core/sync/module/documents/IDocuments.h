#pragma once

namespace core::sync::module::documents {

// What the session controller needs of the documents model: its release.
class IDocuments {
public:
    virtual ~IDocuments() = default;

    virtual void unload() = 0;
};

}  // namespace core::sync::module::documents
