/*
 * Keeps the class definitions by name and makes type objects from them. Make checks availability,
 * then the name, then loads the metadata if none is held, so an unknown name never opens the
 * table. MakeWithRows does the last step alone and works with whatever metadata is there.
 */
#include "einvoice/types/sdt_types.h"

#include "einvoice/types/xml_names.h"
#include "platform/runtime/text.h"

namespace einvoice {

SdtTypes::SdtTypes(xbase::Environment& tables, const runtime::FileResolver& files,
                   const TypeNamespaces& namespaces)
    : tables_(tables), files_(files), namespaces_(namespaces) {}

void SdtTypes::AddClasses(const std::vector<SdtClassDef>& defs) {
  // Stores pointers to the elements, so the vector must not grow or be reassigned afterwards.
  // FindClass lowers the case in the same way and also trims, so " MESSAGES " finds Messages.
  for (const SdtClassDef& d : defs) classes_[runtime::ToLowerAscii(d.name)] = &d;
}

const SdtClassDef* SdtTypes::FindClass(std::string_view name) const {
  auto it = classes_.find(runtime::ToLowerAscii(runtime::Trim(name)));
  return it == classes_.end() ? nullptr : it->second;
}

xbase::Result<std::shared_ptr<Xsdt>> SdtTypes::Make(std::string_view class_name) {
  // With no callback set, the classes count as available.
  if (available_ && !available_())
    return xbase::Status::NotFound("The data-type classes are not available: class '" +
                                   std::string(class_name) + "'");
  const SdtClassDef* def = FindClass(class_name);
  if (!def) return xbase::Status::NotFound("No data-type class '" + std::string(class_name) + "'");
  if (!objidx_) {
    xbase::Result<std::unique_ptr<XObjIndex>> loaded = XObjIndex::Load(tables_);
    if (!loaded.ok()) return loaded.status();
    objidx_ = std::move(*loaded);
  }
  return MakeWithRows(*def);
}

std::shared_ptr<Xsdt> SdtTypes::MakeWithRows(std::string_view class_name) const {
  const SdtClassDef* def = FindClass(class_name);
  return def ? MakeWithRows(*def) : nullptr;
}

std::shared_ptr<Xsdt> SdtTypes::MakeWithRows(const SdtClassDef& def) const {
  // Without metadata the object gets an empty list, not a null pointer.
  std::shared_ptr<const SdtRows> rows =
      objidx_ ? objidx_->RowsOf(def.sdtid) : std::make_shared<const SdtRows>();
  return std::make_shared<Xsdt>(*this, def, std::move(rows));
}

std::string SdtTypes::NamespaceOf(const SdtClassDef& def) const {
  switch (def.ns) {
    case SdtNamespace::kCfe: return namespaces_.cfe_namespace;
    case SdtNamespace::kDsig: return std::string(xmlns::kDsig);
    case SdtNamespace::kWs: return namespaces_.ws_namespace;
    case SdtNamespace::kText: return def.ns_text;
    case SdtNamespace::kNone: break;
  }
  return "";
}

}  // namespace einvoice
