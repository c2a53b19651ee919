// SdtTypes: the data types of one run: the classes by name, the type
// metadata (_objidx, loaded once from _sdtdata by the first type made),
// and where tables, files and the namespaces the classes name (the
// library's settings) are found.
//
// Make() is the only way a class is made by name, a class named in the
// metadata included: only registered classes exist, and only while their
// procedure file is available (set_available).
//
// The metadata is loaded when a type is made and none is held; a failed
// load is reported and nothing is kept, so the next Make() tries again.
// Changes to _sdtdata after a load are not seen until Reset().
#ifndef EINVOICE_TYPES_SDT_TYPES_H_
#define EINVOICE_TYPES_SDT_TYPES_H_

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "einvoice/types/sdt_class.h"
#include "einvoice/types/sdt_metadata.h"
#include "einvoice/types/type_namespaces.h"
#include "einvoice/types/xsdt.h"
#include "platform/runtime/file_resolver.h"
#include "platform/xbase/environment.h"
#include "platform/xbase/status.h"

namespace einvoice {

class SdtTypes {
 public:
  // REQUIRES: `tables`, `files` and `namespaces` outlive this object and
  // every data type it makes.
  SdtTypes(xbase::Environment& tables, const runtime::FileResolver& files,
           const TypeNamespaces& namespaces);
  SdtTypes(const SdtTypes&) = delete;
  SdtTypes& operator=(const SdtTypes&) = delete;

  // Registers classes (a later class of a name replaces an earlier one).
  // REQUIRES: `defs` outlives this object.
  void AddClasses(const std::vector<SdtClassDef>& defs);
  // Nullptr when no class has that name (any letter case).
  const SdtClassDef* FindClass(std::string_view name) const;
  size_t class_count() const { return classes_.size(); }

  // When set, classes can be made only while it answers true.
  void set_available(std::function<bool()> available) { available_ = std::move(available); }

  // A new object of the class, with its initial values and its rows.
  // NotFound for a class that is not there; the load's status when the
  // metadata cannot be loaded.
  xbase::Result<std::shared_ptr<Xsdt>> Make(std::string_view class_name);

  // _objidx: the loaded metadata, nullptr before the first load.
  const XObjIndex* objidx() const { return objidx_.get(); }
  // Drops the loaded metadata; the next Make() loads it again.
  void Reset() { objidx_.reset(); }

  // The namespace a class writes: the tax authority's CFE or web-service
  // namespace of the settings, the XML-DSig one, or the class's own.
  std::string NamespaceOf(const SdtClassDef& def) const;
  const runtime::FileResolver& files() const { return files_; }

  // For the data types: makes a registered class with the metadata held
  // (no rows when none is). Nullptr for an unknown class.
  std::shared_ptr<Xsdt> MakeWithRows(std::string_view class_name) const;
  std::shared_ptr<Xsdt> MakeWithRows(const SdtClassDef& def) const;

 private:
  xbase::Environment& tables_;
  const runtime::FileResolver& files_;
  std::map<std::string, const SdtClassDef*> classes_;  // by lower-case name
  std::function<bool()> available_;
  std::unique_ptr<XObjIndex> objidx_;
  const TypeNamespaces& namespaces_;
};

}  // namespace einvoice

#endif  // EINVOICE_TYPES_SDT_TYPES_H_
