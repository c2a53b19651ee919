// The types that carry CFE documents in the exchange with the tax
// authority and between companies: the two envelopes with their covers,
// the addenda, the acknowledgements of an envelope and of its CFEs with
// their reasons, and the daily summary report with its 36 summaries.
// Element names and their order follow EnvioCFE.xsd,
// EnvioCFE_entreEmpresas.xsd, ACKSobre.xsd, ACKCFE_DGI.xsd and
// ReporteDiarioCFE.xsd.
#include "einvoice/types/sdt_catalogue.h"

namespace einvoice {

namespace {

using namespace sdtdef;  // NOLINT: the catalogue's own vocabulary

// Both envelope covers, dgi_EnvioCFECaratula and EnvioCFE_entreEmpresasCaratula, take their
// members from here, so an edit reaches the envelope for the authority and the one between
// companies alike. Neither class sets a row_order, so the position in this list becomes ORDEN:
// rutreceptor 1, rucemisor 2, down to version 7.
std::vector<SdtMemberDef> EnvelopeCover() {
  // XML tells letter case apart, so the spellings must stay as they are: Idemisor here is IDEmisor
  // in the acknowledgement covers, and RutReceptor is RUCReceptor there. The true on idemisor sets
  // SIEMPRE to 1 in its row, which has the element written even when empty; the other members
  // leave theirs at 0.
  return {Text("rutreceptor", "RutReceptor"),      Text("rucemisor", "RUCEmisor"),
          Num("idemisor", "Idemisor", true),       Num("cantcfe", "CantCFE"),
          Text("fecha", "Fecha"),                  Text("x509certificate", "X509Certificate"),
          Text("version", "version")};
}

// Five classes share these members: the four dgiRechazo types and dgiObsCFCType. Each has its own
// id, and a row names its owner by that id, so the shared list still yields fifteen separate rows,
// three per class. A member added here would reach the reasons for envelopes, CFEs and reports at
// once.
std::vector<SdtMemberDef> Reason() {
  return {Text("motivo", "Motivo"), Text("glosa", "Glosa"), Text("detalle", "Detalle")};
}

// The seven members that open both acknowledgement covers; Join puts each cover's own members
// after them. Since ORDEN counts through the joined list, cantidadcfe gets 8 and tmst 9 in the
// envelope's cover, while in the CFEs' cover cantensobre gets 8 and tmst 15. A member added here
// moves all of those down, and the shipped table has to be written again to match.
std::vector<SdtMemberDef> AckCoverStart() {
  return {Text("rucreceptor", "RUCReceptor"),     Text("rucemisor", "RUCEmisor"),
          Num("idrespuesta", "IDRespuesta", true), Text("nomarch", "NomArch"),
          Text("fechrecibido", "FecHRecibido"),   Num("idemisor", "IDEmisor", true),
          Num("idreceptor", "IDReceptor", true)};
}

// A summary's data: its amounts in a wrapper of their own, the counts,
// and the ranges of used and annulled numbers.
std::vector<SdtMemberDef> SummaryData(const std::string& amounts_item) {
  // The amounts class doubles as the element name of its items: SummaryData("Mnts_Rem_Item") gives
  // a Montos element holding Mnts_Rem_Item elements of class Mnts_Rem_Item. The two ranges differ
  // in their item element, RDU_Item and RDA_Item, yet share the class RDU_Item, whose serie,
  // nrodesde and nrohasta serve both. RDA_Item is an element name only, so it can't stand as the
  // last argument.
  return {Wrapped("montos", "Montos", amounts_item, amounts_item),
          Num("cantdocsutil", "CantDocsUtil"),
          Num("cantdocsmay_topeui", "CantDocsMay_topeUI"),
          Num("cantdocsanulados", "CantDocsAnulados"),
          Num("cantdocsemi", "CantDocsEmi"),
          Num("cantcfcemi", "CantCFCEmi"),
          Wrapped("rngdocsutil", "RngDocsUtil", "RDU_Item", "RDU_Item"),
          Wrapped("rngdocsanulados", "RngDocsAnulados", "RDA_Item", "RDU_Item")};
}

// Only the class of the inner data varies between the four kinds of summary; its element is
// RsmnData in each. The name passed must be that of a class in Make, as with Rsmn_Rem, which gets
// Rsmn_RemRsmnData and through it the amounts of Mnts_Rem_Item.
std::vector<SdtMemberDef> Summary(const std::string& data_class) {
  return {Num("tipocomp", "TipoComp"), Obj("rsmndata", data_class, "RsmnData")};
}

// The report's summaries, in the schema's order: member, class, element.
// Four element names stop at 30 characters.
std::vector<SdtMemberDef> ReportMembers() {
  // The member names follow no single pattern (resm_tck beside rsmn_fac, rfac_e_ncred beside
  // rf_e_ndebito), so they can't be worked out from the element. The class decides which amounts a
  // summary can hold: rrem_exp takes Rsmn_Export and so has totals, where rsmn_rem has just fecha
  // and codsuc. The element column is 30 wide and CheckFits refuses more, so
  // Rsmn_Tck_CtaAj_Cont_Nota_Credito, at 32, would stop the whole table from being written.
  const char* const kSummaries[][3] = {
      {"resm_tck", "Rsmn", "Rsmn_Tck"},
      {"rt_ncredito", "Rsmn", "Rsmn_Tck_Nota_Credito"},
      {"rt_ndebito", "Rsmn", "Rsmn_Tck_Nota_Debito"},
      {"rt_cont", "Rsmn", "Rsmn_Tck_Cont"},
      {"rt_c_ncredito", "Rsmn", "Rsmn_Tck_Cont_Nota_Credito"},
      {"rt_c_ndebito", "Rsmn", "Rsmn_Tck_Cont_Nota_Debito"},
      {"rt_ctaaj", "Rsmn", "Rsmn_Tck_CtaAj"},
      {"rt_ncred_ctaaj", "Rsmn", "Rsmn_Tck_Nota_Credito_CtaAj"},
      {"rt_ndeb_ctaaj", "Rsmn", "Rsmn_Tck_Nota_Debito_CtaAj"},
      {"rt_a_cont", "Rsmn", "Rsmn_Tck_CtaAj_Cont"},
      {"rt_a_c_ncredito", "Rsmn", "Rsmn_Tck_CtaAj_Cont_Nota_Credi"},
      {"rt_a_c_ndebito", "Rsmn", "Rsmn_Tck_CtaAj_Cont_Nota_Debit"},
      {"rsmn_fac", "Rsmn", "Rsmn_Fac"},
      {"rf_ncredito", "Rsmn", "Rsmn_Fac_Nota_Credito"},
      {"rf_ndebito", "Rsmn", "Rsmn_Fac_Nota_Debito"},
      {"rf_cont", "Rsmn", "Rsmn_Fac_Cont"},
      {"rf_c_ncredito", "Rsmn", "Rsmn_Fac_Cont_Nota_Credito"},
      {"rf_c_ndebito", "Rsmn", "Rsmn_Fac_Cont_Nota_Debito"},
      {"rf_ctaaj", "Rsmn", "Rsmn_Fac_CtaAj"},
      {"rf_ncred_ctaaj", "Rsmn", "Rsmn_Fac_Nota_Credito_CtaAj"},
      {"rf_ndeb_ctaaj", "Rsmn", "Rsmn_Fac_Nota_Debito_CtaAj"},
      {"rf_aj_cont", "Rsmn", "Rsmn_Fac_CtaAj_Cont"},
      {"rf_a_c_ncredito", "Rsmn", "Rsmn_Fac_CtaAj_Cont_Nota_Credi"},
      {"rf_a_c_ndebito", "Rsmn", "Rsmn_Fac_CtaAj_Cont_Nota_Debit"},
      {"rf_exp", "Rsmn_Export", "Rsmn_Fac_Exp"},
      {"rfac_e_ncred", "Rsmn_Export", "Rsmn_Fac_Exp_Nota_Credito"},
      {"rf_e_ndebito", "Rsmn_Export", "Rsmn_Fac_Exp_Nota_Debito"},
      {"rf_e_cont", "Rsmn_Export", "Rsmn_Fac_Exp_Cont"},
      {"rf_e_c_ncredito", "Rsmn_Export", "Rsmn_Fac_Exp_Cont_Nota_Credito"},
      {"r_f_e_c_ndebito", "Rsmn_Export", "Rsmn_Fac_Exp_Cont_Nota_Debito"},
      {"rsmn_rem", "Rsmn_Rem", "Rsmn_Rem"},
      {"rrem_cont", "Rsmn_Rem", "Rsmn_Rem_Cont"},
      {"rrem_exp", "Rsmn_Export", "Rsmn_Rem_Exp"},
      {"rrem_exp_cont", "Rsmn_Export", "Rsmn_Rem_Exp_Cont"},
      {"rsmn_resg", "Rsmn_Resg", "Rsmn_Resg"},
      {"rsmn_resg_cont", "Rsmn_Resg", "Rsmn_Resg_Cont"},
  };
  // The cover goes first and so takes ORDEN 1; the summaries follow, from resm_tck at 2 to
  // rsmn_resg_cont at 37.
  std::vector<SdtMemberDef> m = {Obj("caratula", "ReporteDefTypeCaratula", "Caratula")};
  // Obj uses the third text twice, as the contained object's element name and as the element in
  // the member's row, so a shortened name is short in both.
  for (const auto& s : kSummaries) m.push_back(Obj(s[0], s[1], s[2]));
  return m;
}

// Each entry gives, in order, the class name, its element name, its namespace, the namespace text,
// the id and the members; row_order is left empty, so members must stand in the schema's order.
// Classes name one another by plain text, which the compiler can't check: renaming Mnts_Rem_Item
// means changing its own entry and the SummaryData call that names it. The id ends up in PADRE of
// every member row, so changing one calls for writing the shipped table again.
std::vector<SdtClassDef> Make() {
  // The namespace reaches the rows as ESPACIO: kNone leaves it blank and kCfe stores CFE. All five
  // covers use kNone, while the types that enclose them use kCfe.
  const SdtNamespace kNone = SdtNamespace::kNone;
  const SdtNamespace kCfe = SdtNamespace::kCfe;
  // An empty element name marks a class that is named where it is used. Rsmn stands behind 24
  // report members and has a different element in each, and an RDU_Item takes the name of the
  // collection it is added to.
  return {
      // Envelopes
      {"dgi_EnvioCFE", "EnvioCFE", kCfe, "", "44660b1c-1985-4273-8cb4-f71b52d5d517",
       {Obj("caratula", "dgi_EnvioCFECaratula", "Caratula"), List("cfes", "CFE", "dgi_CFEDefType"),
        Text("version", "version")}},
      {"dgi_EnvioCFECaratula", "Caratula", kNone, "", "79b06c0f-6c9f-47d1-be45-566a33f3b2a2",
       EnvelopeCover()},
      {"EnvioCFE_entreEmpresas", "EnvioCFE", kCfe, "", "1aad4e61-7a94-4ce0-b467-a271536275df",
       {Obj("caratula", "EnvioCFE_entreEmpresasCaratula", "Caratula"),
        List("cfe_adendas", "CFE_Adenda", "CFE_Empresas"), Text("version", "version")}},
      {"EnvioCFE_entreEmpresasCaratula", "Caratula", kNone, "",
       "6d8adfb4-2a81-4cd8-9821-966556a81c76", EnvelopeCover()},
      {"CFE_Empresas", "", kNone, "", "bfa99826-b393-46fe-885b-f7ddac6d2c17",
       {Obj("cfe", "dgi_CFEDefType", "CFE"), Obj("adenda", "dgi_Adenda", "Adenda")}},
      {"dgi_Adenda", "Adenda", kCfe, "", "e8385fa8-a820-4bb0-8eb0-82d1fc2d9d39",
       {Text("observaciones", "Observaciones"), Text("vencimientos", "Vencimientos"),
        Text("notas", "Notas"), Num("tipodecambio", "TipoDeCambio")}},

      // Acknowledgement of an envelope
      {"dgiACKSobredefType", "ACKSobre", kCfe, "", "9f8dcf58-da85-4f25-b33c-65fdf1c0a52f",
       {Text("version", "version"), Obj("caratula", "dgiACKSobredefTypeCaratula", "Caratula"),
        Obj("detalle", "dgiACKSobredefTypeDetalle", "Detalle")}},
      {"dgiACKSobredefTypeCaratula", "Caratula", kNone, "",
       "d37aaf27-2804-4051-8761-9ab98e4c636e",
       Join(AckCoverStart(), {Num("cantidadcfe", "CantidadCFE", true), Text("tmst", "Tmst")})},
      {"dgiACKSobredefTypeDetalle", "Detalle", kNone, "", "c54ba216-3669-4b15-ae68-e757e02b6bce",
       {Text("estado", "Estado"), List("motivosrechazos", "MotivosRechazo", "dgiRechazoSobreType"),
        Obj("paramconsulta", "dgiParamConsultaType", "ParamConsulta")}},
      {"dgiParamConsultaType", "ParamConsultaType", kCfe, "",
       "df9d2e0f-ed30-4ef9-8a69-67b69b8e1da2",
       {Text("token", "Token"), Text("fechahora", "Fechahora")}},

      // Acknowledgement of the CFEs of an envelope
      {"dgiACKCFEdefType", "ACKCFE", kCfe, "", "c42f025b-b96c-45ec-ac6a-82259f8e80ef",
       {Text("version", "version"), Obj("caratula", "dgiACKCFEdefTypeCaratula", "Caratula"),
        List("ackcfe_dets", "ACKCFE_Det", "dgiACKCFEdefTypeACKCFE_Det")}},
      {"dgiACKCFEdefTypeCaratula", "Caratula", kNone, "", "ae728df3-d7df-4222-addc-41dc7bf5cb17",
       Join(AckCoverStart(),
            {Num("cantensobre", "CantenSobre", true), Num("cantresponden", "CantResponden", true),
             Num("cantcfeaceptados", "CantCFEAceptados"),
             Num("cantcferechazados", "CantCFERechazados"),
             Num("cantcfcaceptados", "CantCFCAceptados"),
             Num("cantcfcobservados", "CantCFCObservados"),
             Num("cantotrosrechazados", "CantOtrosRechazados"), Text("tmst", "Tmst")})},
      {"dgiACKCFEdefTypeACKCFE_Det", "ACKCFE_Det", kNone, "",
       "a479bc8f-2360-4576-b0ba-b80795cf250a",
       {Num("nro_ordinal", "Nro_ordinal", true), Num("tipocfe", "TipoCFE"), Text("serie", "Serie"),
        Num("nrocfe", "NroCFE"), Text("fechacfe", "FechaCFE"), Text("tmstcfe", "TmstCFE"),
        Text("estado", "Estado"),
        List("motivosrechazocfs", "MotivosRechazoCF", "dgiRechazoCFE_DGIType")}},

      // Reasons and the answer's origin
      {"dgiRechazoSobreType", "RechazoSobreType", kCfe, "", "8325a8fe-8836-4b52-8d97-1dd7a2c57a48",
       Reason()},
      {"dgiRechazoCFE_DGIType", "RechazoCFE_DGIType", kCfe, "",
       "986747ea-f0bc-4986-81af-d17dfb8c8e80", Reason()},
      {"dgiRechazoCFE_PartesType", "RechazoCFE_PartesType", kCfe, "",
       "d07636d0-098e-4390-b9eb-aabacdef5bb3", Reason()},
      {"dgiRechazoRepType", "RechazoRepType", kCfe, "", "2481dd33-33fc-455c-ad44-928a74cdc51f",
       Reason()},
      {"dgiObsCFCType", "ObsCFCType", kCfe, "", "35c871a3-8b21-4435-9ec5-080b4bb6a3f1", Reason()},
      {"dgiInfoRespOriType", "InfoRespOriType", kCfe, "", "08996de7-3ac1-4ee7-902b-c0875f06591e",
       {Num("idrespsobre", "IDRespSobre"), Num("idemisorsobre", "IDEmisorSobre"),
        Num("idreceptorsobre", "IDReceptorSobre"), Text("idtokensobre", "IDTokenSobre")}},

      // The daily report
      {"ReporteDefType", "Reporte", kCfe, "", "53d01049-5263-4310-a2a0-7b2f4b829f90",
       ReportMembers()},
      {"ReporteDefTypeCaratula", "Caratula", kNone, "", "9a439fd7-1985-4d71-bb92-419b058458eb",
       {Text("rucemisor", "RUCEmisor"), Text("fecharesumen", "FechaResumen"),
        Num("secenvio", "SecEnvio", true), Text("tmstfirmaenv", "TmstFirmaEnv"),
        Num("cantcomprobantes", "CantComprobantes", true), Text("version", "version")}},
      {"Rsmn", "", kNone, "", "30d4bda3-f33c-4bff-803d-9658fbe1412a", Summary("RsmnRsmnData")},
      {"Rsmn_Export", "", kNone, "", "7673a96c-6002-452d-8c98-8c9bc6d19548",
       Summary("Rsmn_ExportRsmnData")},
      {"Rsmn_Rem", "", kNone, "", "18f492d5-a8ee-46c8-be3e-2b4d8fbac2b7",
       Summary("Rsmn_RemRsmnData")},
      {"Rsmn_Resg", "", kNone, "", "45b01cec-c97d-455b-ac7e-4256afd9390c",
       Summary("Rsmn_ResgRsmnData")},
      {"RsmnRsmnData", "RsmnData", kNone, "", "d9fa40f7-ae5a-41b1-8b2e-c44a9ae43b52",
       SummaryData("Mnts_FyT_Item")},
      {"Rsmn_ExportRsmnData", "RsmnData", kNone, "", "13466059-065c-4ece-ab6d-fd997a46cc9f",
       SummaryData("Mnts_FExp_Item")},
      {"Rsmn_RemRsmnData", "RsmnData", kNone, "", "9bb54f7d-55f6-4ae6-8e76-2015dda517a2",
       SummaryData("Mnts_Rem_Item")},
      {"Rsmn_ResgRsmnData", "RsmnData", kNone, "", "5accd4ee-a26a-4270-b0b5-e5ad62686190",
       SummaryData("Mnts_Res_Item")},
      {"Mnts_FyT_Item", "", kNone, "", "6425c218-751f-4f57-95c3-ead4dcb18a74",
       {Text("fecha", "Fecha"), Num("codsuc", "CodSuc", true), Num("totmntnogrv", "TotMntNoGrv"),
        Num("totmntexpyasim", "TotMntExpyAsim"), Num("totmntimpperc", "TotMntImpPerc"),
        Num("totmntivaensusp", "TotMntIVAenSusp"), Num("totmntivatasamin", "TotMntIVATasaMin"),
        Num("totmntivatasabas", "TotMntIVATasaBas"), Num("totmntivaotra", "TotMntIVAOtra"),
        Num("mntivatasamin", "MntIVATasaMin"), Num("mntivatasabas", "MntIVATasaBas"),
        Num("mntivaotra", "MntIVAOtra"), Num("ivatasamin", "IVATasaMin"),
        Num("ivatasabas", "IVATasaBas"), Num("totmnttotal", "TotMntTotal", true),
        Num("totmntretenido", "TotMntRetenido")}},
      {"Mnts_FExp_Item", "", kNone, "", "3d55b03c-7cf8-4441-b273-dd92c27007dc",
       {Text("fecha", "Fecha"), Num("codsuc", "CodSuc", true),
        Num("totmntexpyasim", "TotMntExpyAsim"), Num("totmnttotal", "TotMntTotal", true)}},
      {"Mnts_Rem_Item", "", kNone, "", "55b31110-6fb1-4d07-b508-80ebab62cb96",
       {Text("fecha", "Fecha"), Num("codsuc", "CodSuc", true)}},
      {"Mnts_Res_Item", "", kNone, "", "c1795b7a-7304-44e8-911f-4a2114b5322b",
       {Text("fecha", "Fecha"), Num("codsuc", "CodSuc", true),
        Num("totmntretenido", "TotMntRetenido")}},
      {"RDU_Item", "", kNone, "", "a7b4d43c-dd67-48e2-84a9-73ab1d2bb898",
       {Text("serie", "Serie"), Num("nrodesde", "NroDesde"), Num("nrohasta", "NroHasta")}},
  };
}

}  // namespace

const std::vector<SdtClassDef>& CfeExchangeClasses() {
  // Built on the first call and kept until the program ends, which Groups relies on, since it
  // stores the address of this vector. A local static is initialised once even when several
  // threads arrive together.
  static const std::vector<SdtClassDef> kClasses = Make();
  return kClasses;
}

}  // namespace einvoice
