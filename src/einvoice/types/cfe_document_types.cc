// The CFE document types: the document (element CFE) with its six kinds,
// their headers, detail lines, sub-totals, global reductions and
// surcharges, payment means, references, authorisation data and fiscal
// complement. Element names and their order follow the tax authority's
// CFEType.xsd.
#include "einvoice/types/sdt_catalogue.h"

namespace einvoice {

namespace {

using namespace sdtdef;  // NOLINT: the catalogue's own vocabulary

// The kinds share their parts; each kind names its own header and detail.
std::vector<SdtMemberDef> KindMembers(const std::string& kind, bool discounts_and_payments,
                                      bool complement) {
  std::vector<SdtMemberDef> m = {
      Text("tmstfirma", "TmstFirma"),
      Obj("encabezado", kind + "Encabezado", "Encabezado"),
      Obj("detalle", kind + "Detalle", "Detalle"),
      Obj("subtotinfo", "dgi_SubTotInfo", "SubTotInfo"),
  };
  if (discounts_and_payments) {
    m.push_back(Obj("dscrcgglobal", "dgi_DscRcgGlobal", "DscRcgGlobal"));
    m.push_back(Obj("mediospago", "dgi_MediosPago", "MediosPago"));
  }
  m.push_back(Obj("referencia", "dgi_Referencia", "Referencia"));
  m.push_back(Obj("caedata", "dgi_CAEDataType", "CAEData"));
  if (complement) m.push_back(Obj("compl_fiscal", kind + "Compl_Fiscal", "Compl_Fiscal"));
  return m;
}

std::vector<SdtMemberDef> HeaderMembers(const std::string& iddoc, const std::string& receptor,
                                        const std::string& totales) {
  return {Obj("iddoc", iddoc, "IdDoc"), Obj("emisor", "dgi_Emisor", "Emisor"),
          Obj("receptor", receptor, "Receptor"), Obj("totales", totales, "Totales")};
}

std::vector<SdtMemberDef> DetailMembers(const std::string& line_class) {
  return {List("items", "Item", line_class)};
}

std::vector<SdtMemberDef> ComplementMembers() {
  return {Obj("compl_fiscal_data", "dgiCompl_Fiscal_DataType", "Compl_Fiscal_Data")};
}

std::vector<SdtMemberDef> CodItemMembers() { return {Text("tpocod", "TpoCod"), Text("cod", "Cod")}; }

std::vector<SdtMemberDef> TotRetencPercepMembers() {
  return {Text("codret", "CodRet"), Num("valretperc", "ValRetPerc", true)};
}

// The receiver's members; `pais` adds the country name, which the schema
// puts before the postal code.
std::vector<SdtMemberDef> ReceptorMembers(bool pais, bool compra) {
  std::vector<SdtMemberDef> m = {
      Num("tipodocrecep", "TipoDocRecep"), Text("codpaisrecep", "CodPaisRecep"),
      Text("docrecep", "DocRecep"),        Text("docrecepext", "DocRecepExt"),
      Text("rznsocrecep", "RznSocRecep"),  Text("dirrecep", "DirRecep"),
      Text("ciudadrecep", "CiudadRecep"),  Text("deptorecep", "DeptoRecep"),
      Text("cp", "CP"),
  };
  if (pais) m.push_back(Text("paisrecep", "PaisRecep"));
  if (compra) m.push_back(Text("compraid", "CompraID"));
  return m;
}

std::vector<std::string> ReceptorRowOrder(bool compra) {
  std::vector<std::string> order = {"tipodocrecep", "codpaisrecep", "docrecep",   "docrecepext",
                                    "rznsocrecep",  "dirrecep",     "ciudadrecep", "deptorecep",
                                    "paisrecep",    "cp"};
  if (compra) order.push_back("compraid");
  return order;
}

std::vector<SdtMemberDef> IdDocStart() {
  return {Num("tipocfe", "TipoCFE"), Text("serie", "Serie"), Num("nro", "Nro"),
          Text("fchemis", "FchEmis")};
}

std::vector<SdtClassDef> Make() {
  const SdtNamespace kNone = SdtNamespace::kNone;
  const SdtNamespace kCfe = SdtNamespace::kCfe;
  return {
      {"dgi_CFEDefType", "CFE", kCfe, "", "5cf62a17-178d-4e88-b2c0-9cf605d79da8",
       {Obj("etck", "dgi_CFEDefTypeeTck", "eTck"), Obj("efact", "dgi_CFEDefTypeeFact", "eFact"),
        Obj("efact_exp", "dgi_CFEDefTypeeFact_Exp", "eFact_Exp"),
        Obj("erem", "dgi_CFEDefTypeeRem", "eRem"),
        Obj("erem_exp", "dgi_CFEDefTypeeRem_Exp", "eRem_Exp"),
        Obj("eresg", "dgi_CFEDefTypeeResg", "eResg"), Text("signature", "Signature"),
        Text("version", "version")}},

      // e-ticket
      {"dgi_CFEDefTypeeTck", "eTck", kNone, "", "85d0bcc4-fd36-4468-b146-c83f2e0246bc",
       KindMembers("eTck", true, true)},
      {"eTckEncabezado", "Encabezado", kNone, "", "ba58e4cd-8feb-45b3-a8b5-25e6787edba7",
       HeaderMembers("dgi_IdDoc_Tck", "dgi_Receptor_Tck", "dgi_Totales")},
      {"eTckDetalle", "Detalle", kNone, "", "53245264-b8e6-4098-8fda-807f0e09a9b5",
       DetailMembers("dgi_Item_Det_Fact")},
      {"eTckCompl_Fiscal", "Compl_Fiscal", kNone, "", "97f11215-d420-4e72-a987-ab7752228b48",
       ComplementMembers()},

      // e-invoice
      {"dgi_CFEDefTypeeFact", "eFact", kNone, "", "961ef504-7833-485e-83b7-3c8004d0d56e",
       KindMembers("eFact", true, true)},
      {"eFactEncabezado", "Encabezado", kNone, "", "d0297420-0992-49a4-b0c8-f70ca8439151",
       HeaderMembers("dgi_IdDoc_Fact", "dgi_Receptor_Fact", "dgi_Totales")},
      {"eFactDetalle", "Detalle", kNone, "", "f8ce18d3-4a78-4431-a894-ab0310c2486d",
       DetailMembers("dgi_Item_Det_Fact")},
      {"eFactCompl_Fiscal", "Compl_Fiscal", kNone, "", "7916876a-7af6-4d67-a883-794cbd8b4f14",
       ComplementMembers()},

      // export e-invoice
      {"dgi_CFEDefTypeeFact_Exp", "eFact_Exp", kNone, "", "1e4e0193-ccf6-4720-8f24-7fecc9abe9c4",
       KindMembers("eFact_Exp", true, false)},
      {"eFact_ExpEncabezado", "Encabezado", kNone, "", "46b32ec3-169e-41c8-9cb7-cdb03400166a",
       HeaderMembers("dgi_IdDoc_Fact", "dgi_Receptor_Fact", "dgi_Totales")},
      {"eFact_ExpDetalle", "Detalle", kNone, "", "a2eaa173-aa2f-4570-800b-7a790585f6c8",
       DetailMembers("dgi_Item_Det_Fact")},

      // e-delivery note
      {"dgi_CFEDefTypeeRem", "eRem", kNone, "", "aeeb8f86-a721-412a-abff-5b581729d051",
       KindMembers("eRem", false, false)},
      {"eRemEncabezado", "Encabezado", kNone, "", "863fb1f0-e2df-4513-9c29-dae49b45c8c0",
       HeaderMembers("dgi_IdDoc_Rem", "dgi_Receptor_Rem", "EncabezadoTotales")},
      {"EncabezadoTotales", "Totales", kNone, "", "59c98d71-c9ae-4d12-b330-96efd6bcf621",
       {Num("cantlindet", "CantLinDet")}},
      {"eRemDetalle", "Detalle", kNone, "", "64f88a1e-400b-4d0f-9e5c-28f7bd716a1b",
       DetailMembers("dgi_Item_Rem")},

      // export e-delivery note
      {"dgi_CFEDefTypeeRem_Exp", "eRem_Exp", kNone, "", "4a6c239d-32be-4e6a-bac1-20b005e72677",
       KindMembers("eRem_Exp", false, false)},
      {"eRem_ExpEncabezado", "Encabezado", kNone, "", "662c169d-e767-40db-9953-aaafd9830bfb",
       HeaderMembers("dgi_IdDoc_Rem", "dgi_Receptor_Rem", "dgi_Totales")},
      {"eRem_ExpDetalle", "Detalle", kNone, "", "110140f0-5145-4cea-a5fd-dba00be7b644",
       DetailMembers("dgi_Item_Rem")},

      // e-withholding receipt
      {"dgi_CFEDefTypeeResg", "eResg", kNone, "", "39dd9681-ff70-4170-a7ac-766989eaf1e2",
       KindMembers("eResg", false, false)},
      {"eResgEncabezado", "Encabezado", kNone, "", "0717c7c1-a57b-4bdb-8dba-b5dbfffed0ec",
       HeaderMembers("dgi_IdDoc_Resg", "dgi_Receptor_Resg", "dgi_Totales_Resg")},
      {"eResgDetalle", "Detalle", kNone, "", "4759a4b8-4d76-4191-8a34-f404e65cc1cd",
       DetailMembers("dgi_Item_Resg")},

      // Document identification
      {"dgi_IdDoc_Tck", "IdDoc", kCfe, "", "80ceadee-57cd-479a-a20f-2cf8c7127c48",
       Join(IdDocStart(),
            {Text("periododesde", "PeriodoDesde"), Text("periodohasta", "PeriodoHasta"),
             Num("mntbruto", "MntBruto"), Num("fmapago", "FmaPago"), Text("fchvenc", "FchVenc"),
             Text("infoadicionaldoc", "InfoAdicionalDoc")})},
      {"dgi_IdDoc_Fact", "IdDoc", kCfe, "", "c0a4d0ac-cdd2-4b2b-ba65-63c20b398a61",
       Join(IdDocStart(),
            {Text("periododesde", "PeriodoDesde"), Text("periodohasta", "PeriodoHasta"),
             Num("mntbruto", "MntBruto"), Num("fmapago", "FmaPago"), Text("fchvenc", "FchVenc"),
             Text("clauventa", "ClauVenta"), Num("modventa", "ModVenta"),
             Num("viatransp", "ViaTransp"), Text("infoadicionaldoc", "InfoAdicionalDoc")})},
      {"dgi_IdDoc_Rem", "IdDoc", kCfe, "", "d5057744-01b1-4fba-935a-cc47a70192a4",
       Join(IdDocStart(),
            {Num("tipotraslado", "TipoTraslado"), Text("clauventa", "ClauVenta"),
             Num("modventa", "ModVenta"), Num("viatransp", "ViaTransp"),
             Text("infoadicionaldoc", "InfoAdicionalDoc")})},
      {"dgi_IdDoc_Resg", "IdDoc", kCfe, "", "67ee3cd1-09cc-43ef-9f04-47fc2b2d7b29",
       Join(IdDocStart(), {Text("infoadicionaldoc", "InfoAdicionalDoc")})},

      // Issuer and receivers
      {"dgi_Emisor", "Emisor", kCfe, "", "41d921e2-becb-4695-b466-495a8e2ee8dc",
       {Text("rucemisor", "RUCEmisor"), Text("rznsoc", "RznSoc"),
        Text("nomcomercial", "NomComercial"), Text("giroemis", "GiroEmis"),
        Values("telefonos", "Telefono"), Text("correoemisor", "CorreoEmisor"),
        Text("emisucursal", "EmiSucursal"), Num("cdgdgisucur", "CdgDGISucur", true),
        Text("domfiscal", "DomFiscal"), Text("ciudad", "Ciudad"),
        Text("departamento", "Departamento"), Text("infoadicionalemisor", "InfoAdicionalEmisor")}},
      {"dgi_Receptor_Tck", "Receptor_Tck", kCfe, "", "1fc16fb4-3b7b-44a2-a4b7-0f1b416c49a7",
       ReceptorMembers(false, true)},
      {"dgi_Receptor_Fact", "Receptor_Fact", kCfe, "", "ebe2d4a1-6448-461c-8b5d-ee36d372f334",
       ReceptorMembers(true, true), ReceptorRowOrder(true)},
      {"dgi_Receptor_Rem", "Receptor_Rem", kCfe, "", "ea6edf68-e745-431d-8f37-24bbcfd95aec",
       ReceptorMembers(true, true), ReceptorRowOrder(true)},
      {"dgi_Receptor_Resg", "Receptor_Resg", kCfe, "", "d373f02c-0204-40be-b358-a0c49833cfb3",
       ReceptorMembers(true, false), ReceptorRowOrder(false)},

      // Totals
      {"dgi_Totales", "Totales", kCfe, "", "9a6277e2-ad9a-46ab-a1bd-a067d56cb5bf",
       {Text("tpomoneda", "TpoMoneda"),
        Num("tpocambio", "TpoCambio"),
        Num("mntnogrv", "MntNoGrv"),
        Num("mntexpoyasim", "MntExpoyAsim"),
        Num("mntimpuestoperc", "MntImpuestoPerc"),
        Num("mntivaensusp", "MntIVaenSusp"),
        Num("mntnetoivatasamin", "MntNetoIvaTasaMin"),
        Num("mntnetoivatasabasica", "MntNetoIVATasaBasica"),
        Num("mntnetoivaotra", "MntNetoIVAOtra"),
        Num("ivatasamin", "IVATasaMin"),
        Num("ivatasabasica", "IVATasaBasica"),
        Num("mntivatasamin", "MntIVATasaMin"),
        Num("mntivatasabasica", "MntIVATasaBasica"),
        Num("mntivaotra", "MntIVAOtra"),
        Num("mnttotal", "MntTotal", true),
        Num("mnttotretenido", "MntTotRetenido"),
        Num("cantlindet", "CantLinDet"),
        List("retencperceps", "RetencPercep", "dgi_TotalesRetencPercep"),
        Num("montonf", "MontoNF"),
        Num("mntpagar", "MntPagar", true)}},
      {"dgi_TotalesRetencPercep", "RetencPercep", kNone, "",
       "685c93b4-c328-418a-9051-8ae5806a851d", TotRetencPercepMembers()},
      {"dgi_Totales_Resg", "Totales_Resg", kCfe, "", "cab5e638-e8f9-4cb6-a18e-844c4f63b3f1",
       {Text("tpomoneda", "TpoMoneda"), Num("tpocambio", "TpoCambio"),
        Num("mnttotretenido", "MntTotRetenido", true), Num("cantlindet", "CantLinDet"),
        List("retencperceps", "RetencPercep", "dgi_Totales_ResgRetencPercep"),
        Num("mntpagar", "MntPagar")}},
      {"dgi_Totales_ResgRetencPercep", "RetencPercep", kNone, "",
       "6f2ae6f8-7b52-4511-88f5-2f43cf9cbac8", TotRetencPercepMembers()},

      // Detail lines
      {"dgi_Item_Det_Fact", "Item_Det_Fact", kCfe, "", "8caf7440-b0a0-4910-ba2c-d519c6ca5270",
       {Num("nrolindet", "NroLinDet"),
        List("coditems", "CodItem", "dgi_Item_Det_FactCodItem"),
        Num("indfact", "IndFact"),
        Text("indagenteresp", "IndAgenteResp"),
        Text("nomitem", "NomItem"),
        Text("dscitem", "DscItem"),
        Num("cantidad", "Cantidad"),
        Text("unimed", "UniMed"),
        Num("preciounitario", "PrecioUnitario", true),
        Num("descuentopct", "DescuentoPct"),
        Num("descuentomonto", "DescuentoMonto"),
        List("subdescuentos", "SubDescuento", "dgi_Item_Det_FactSubDescuento"),
        Num("recargopct", "RecargoPct"),
        Num("recargomnt", "RecargoMnt"),
        List("subrecargos", "SubRecargo", "dgi_Item_Det_FactSubRecargo"),
        List("retencperceps", "RetencPercep", "dgi_RetPerc"),
        Num("montoitem", "MontoItem", true)}},
      {"dgi_Item_Det_FactCodItem", "CodItem", kNone, "", "aa2d4c2b-5291-47cb-b055-cac5ab64255b",
       CodItemMembers()},
      {"dgi_Item_Det_FactSubDescuento", "SubDescuento", kNone, "",
       "73c93061-98eb-4b69-b9a5-1d6b960bae07",
       {Num("desctipo", "DescTipo"), Num("descval", "DescVal")}},
      {"dgi_Item_Det_FactSubRecargo", "SubRecargo", kNone, "",
       "ad9b4655-4e4d-47be-b226-3b1078fcc798",
       {Num("recargotipo", "RecargoTipo"), Num("recargoval", "RecargoVal")}},
      {"dgi_Item_Rem", "Item_Rem", kCfe, "", "ad092f7a-2fd9-43d5-90d3-b1a362fc6416",
       {Num("nrolindet", "NroLinDet"), List("coditems", "CodItem", "dgi_Item_RemCodItem"),
        Num("indfact", "IndFact"), Text("nomitem", "NomItem"), Text("dscitem", "DscItem"),
        Num("cantidad", "Cantidad"), Text("unimed", "UniMed"),
        Num("preciounitario", "PrecioUnitario"), Num("montoitem", "MontoItem")}},
      {"dgi_Item_RemCodItem", "CodItem", kNone, "", "0174a9d0-d8f5-4b02-8bd4-c6b1614686d6",
       CodItemMembers()},
      {"dgi_Item_Resg", "Item_Resg", kCfe, "", "a4ec1d4d-0be4-47f5-8e9a-02c36c41bbf2",
       {Num("nrolindet", "NroLinDet"), Num("indfact", "IndFact"),
        List("retencperceps", "RetencPercep", "dgi_RetPerc_Resg")}},
      {"dgi_RetPerc", "RetPerc", kCfe, "", "876cd000-abd1-4f69-ba53-380592c47332",
       {Text("codret", "CodRet"), Num("tasa", "Tasa"), Num("mntsujetoaret", "MntSujetoaRet"),
        Num("valretperc", "ValRetPerc", true)}},
      {"dgi_RetPerc_Resg", "RetPerc_Resg", kCfe, "", "03906671-564b-4f76-ba6a-66f7c78051d5",
       {Text("codret", "CodRet"), Num("tasa", "Tasa"),
        Num("mntsujetoaret", "MntSujetoaRet", true), Num("valretperc", "ValRetPerc", true)}},

      // Sub-totals, global reductions and surcharges, payment means,
      // references: each a list in an element of its own.
      {"dgi_SubTotInfo", "SubTotInfo", kCfe, "", "I306",
       {List("dgi_subtotinfo", "STI_Item", "dgi_SubTotInfoSTI_Item")}},
      {"dgi_SubTotInfoSTI_Item", "STI_Item", kNone, "", "37eb25ca-3c4f-4d3c-b4db-c0afd6428bbd",
       {Num("nrosti", "NroSTI"), Text("glosasti", "GlosaSTI"), Num("ordensti", "OrdenSTI"),
        Num("valsubtotsti", "ValSubtotSTI", true)}},
      {"dgi_DscRcgGlobal", "DscRcgGlobal", kCfe, "", "I105",
       {List("dgi_dscrcgglobal", "DRG_Item", "dgi_DscRcgGlobalDRG_Item")}},
      {"dgi_DscRcgGlobalDRG_Item", "DRG_Item", kNone, "", "db2e824d-6f76-478c-866e-1d4ad3b3f91f",
       {Num("nrolindr", "NroLinDR"), Text("tpomovdr", "TpoMovDR"), Num("tpodr", "TpoDR"),
        Num("coddr", "CodDR"), Text("glosadr", "GlosaDR"), Num("valordr", "ValorDR", true),
        Num("indfactdr", "IndFactDR")}},
      {"dgi_MediosPago", "MediosPago", kCfe, "", "I228",
       {List("dgi_mediospago", "MedioPago", "dgi_MediosPagoMedioPago")}},
      {"dgi_MediosPagoMedioPago", "MedioPago", kNone, "", "ded52239-8a05-41cd-84f3-f4f012e77f6a",
       {Num("nrolinmp", "NroLinMP"), Num("codmp", "CodMP"), Text("glosamp", "GlosaMP"),
        Num("ordenmp", "OrdenMP"), Num("valorpago", "ValorPago", true)}},
      {"dgi_Referencia", "Referencia", kCfe, "", "I285",
       {List("dgi_referencia", "Referencia", "dgi_ReferenciaReferencia")}},
      {"dgi_ReferenciaReferencia", "Referencia", kNone, "",
       "eff2e47a-324b-41bf-8a75-7ad4eaf610dc",
       {Num("nrolinref", "NroLinRef"), Num("indglobal", "IndGlobal"),
        Num("tpodocref", "TpoDocRef"), Text("serie", "Serie"), Num("nrocferef", "NroCFERef"),
        Text("razonref", "RazonRef"), Text("fechacferef", "FechaCFEref")}},

      // Authorisation data and fiscal complement
      {"dgi_CAEDataType", "CAEData", kCfe, "", "d7675ef5-36f7-4986-b126-8776ffd3130f",
       {Num("cae_id", "CAE_ID"), Num("dnro", "DNro"), Num("hnro", "HNro"),
        Text("fecvenc", "FecVenc")}},
      {"dgiCompl_Fiscal_DataType", "Compl_Fiscal_DataType", kCfe, "",
       "df74aa95-1d88-480d-b12f-32073740c793",
       {Text("rucemisor", "RUCEmisor"), Num("tipodocmdte", "TipoDocMdte"), Text("pais", "Pais"),
        Text("docmdte", "DocMdte"), Text("nombremdte", "NombreMdte")}},
  };
}

}  // namespace

const std::vector<SdtClassDef>& CfeDocumentClasses() {
  static const std::vector<SdtClassDef> kClasses = Make();
  return kClasses;
}

}  // namespace einvoice
