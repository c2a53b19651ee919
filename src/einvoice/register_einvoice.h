// Registers every procedure of the invoice library into its module
// (invoice_area.h), so that the application's programs call them by name:
//
//   xcrypto  gettoken getvalue getenvtoken xencripta iso_datestring
//            readstringfromfile writefilefromstring
//            decpki cnv* ConvertUTF8 ConvertLatin1 rsa* GetRSAKeyValueFromCert
//            pkiGetLastError pkiErrorLookup
//            xCrypCreate xCrypClose xmakecert xBye
//            xCryptoSign xGetDigest xtriple xAdenda
//            xcall xRutMail xRutFecha xStatCFE xEnviosCFE xStatRep xRespRep
//            xDiaCFE xHayWS xgetCot
//   xqr      xQRBitMap xGetHash
//
// Texts are passed and returned as Latin-1 byte strings; an argument of
// the wrong kind is an error of the general case.
#ifndef EINVOICE_REGISTER_EINVOICE_H_
#define EINVOICE_REGISTER_EINVOICE_H_

#include "einvoice/invoice_area.h"

namespace einvoice {

void RegisterInvoiceProcedures(InvoiceArea& area);

}  // namespace einvoice

#endif  // EINVOICE_REGISTER_EINVOICE_H_
