#include "dating/evidence.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dw::engine::dating {
namespace {

std::string documentDate(const std::string& text, DayOrder order = DayOrder::DayFirst)
{
    const auto d = chooseDocumentDate({}, text, "document text", order);
    return d.chosen ? toIso(d.chosen->date) : "none";
}

TEST(Evidence, PicksTheDocumentsOwnDateOverDistractingDates)
{
    struct Case {
        const char* what;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"deed after a birth date",
         "TRANSFER\nThe Transferor (born 2 January 1961) of Mill Lane\nThis Transfer is made the 9th day of May 2017\n"
         "under the Land Registration Act 2002. Completion on 30 May 2017.",
         "2017-05-09"},
        {"invoice date before its due date",
         "INVOICE 2291\nDue date: 14/04/2020\nInvoice date: 15/03/2020\nDelivered 10/03/2020", "2020-03-15"},
        {"letter dateline over a referenced letter",
         "Town Hall\nHigh Street\n\n12 November 2018\n\nDear Sir,\nThank you for your letter of 1 November 2018. "
         "The meeting will take place on 20 November 2018.",
         "2018-11-12"},
        {"German dateline after the place",
         "Stadtwerke\nMusterweg 1\n\nKöln, 03.02.2021\n\nIhre Anfrage vom 28.01.2021", "2021-02-03"},
        {"statement date over the period",
         "Statement\nPeriod: 1 July 2019 to 31 July 2019\nStatement date: 2 August 2019", "2019-08-02"},
        {"not the expiry or printed date",
         "Certificate\nValid until 31 December 2025\nIssued: 1 January 2020\nPrinted on 5 January 2020", "2020-01-01"},
        {"not an e-mail's quoted message",
         "Fine by me.\nSent: 3 March 2016\n\n-----Original Message-----\nSent: 2 March 2016\nShall we meet?",
         "2016-03-03"},
        {"the column under its heading",
         "ACME                         INVOICE\nDue Date          Invoice Date       No.\n"
         "04/14/2021        03/15/2021         1001",
         "2021-03-15"},
        {"a dateline below a referenced letter",
         "Our ref: AB/12\nYour letter dated 2 May 2019\n\n15 May 2019\n\nDear Mr Smith", "2019-05-15"},
        {"a label on the line above", "Receipt\nDue date\n1 June 2020\nDate\n2 May 2020", "2020-05-02"},
        {"the start of a range of days", "Conference programme\n3rd-5th May 2019, Leeds", "2019-05-03"},
        {"no date at all", "Shopping\n- 2 x 500 ml milk\n- pay 15.50\n- version 1.2.3", "none"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(documentDate(c.text), c.expected) << c.what;
    }
}

TEST(Evidence, ChoosesTheDocumentsOwnDateByRulesThatHoldInEveryLanguage)
{
    struct Case {
        const char* rule;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        // The dateline (place and date above the salutation) over a date in the sender's block.
        {"dateline, English",
         "Acme Ltd, est. 1 March 1999\n10 High St, Leeds\n\nLeeds, 4 May 2021\n\nDear Ms Brown,\nThank you.",
         "2021-05-04"},
        {"dateline, Portuguese",
         "Clinica Sul, desde 01/02/1999\nRua A 10\n\nLisboa, em 8 de outubro de 2020\n\nExmo. Senhor,\nObrigado.",
         "2020-10-08"},
        {"dateline, Polish",
         "Firma ABC, zał. 01.02.1999\nul. Długa 5\n\nWarszawa, dnia 12 marca 2020\n\nSzanowny Panie,\nDziękujemy.",
         "2020-03-12"},
        // References to other documents count against.
        {"reference, French", "Lyon, 3 février 2021\nMadame,\nNous accusons réception de votre courrier du 18/01/2021.",
         "2021-02-03"},
        {"reference, Spanish",
         "Madrid, 5 de marzo de 2021\nEstimado señor:\nEn respuesta a su carta del 20/02/2021 le informamos.",
         "2021-03-05"},
        {"reference, German",
         "Köln, 03.02.2021\nSehr geehrte Damen und Herren,\nwie vereinbart am 28.01.2021 senden wir Ihnen.",
         "2021-02-03"},
        {"reference, English", "Invoice\nAs agreed on 2 March 2021 we enclose the plans.\n\n9 March 2021",
         "2021-03-09"},
        // Signing cues about another document count against.
        {"other signing, English",
         "SUPPLEMENTAL AGREEMENT\nThis supplement to the agreement signed on 4 June 2010 is made on 9 September 2019.",
         "2019-09-09"},
        {"other signing, German",
         "NACHTRAG\nZum ursprünglich unterzeichneten Vertrag vom 04.06.2010.\nBerlin, den 09.09.2019", "2019-09-09"},
        {"other signing, Italian", "ADDENDUM\nIn riferimento al contratto firmato il 04/06/2010.\nRoma, 09/09/2019",
         "2019-09-09"},
        // The ways deeds and agreements label their own date count for.
        {"own label, German", "KAUFVERTRAG\nDer Käufer, geboren am 01.02.1970\nVerhandelt zu Berlin am 15. März 2019",
         "2019-03-15"},
        {"own label, French", "ACTE DE VENTE\nPrix payé le 01/03/2019\nFait à Paris, le 15 mars 2019", "2019-03-15"},
        {"own label, Dutch", "AKTE\nBetaald op 01-03-2019\nOpgemaakt te Utrecht op 15 maart 2019", "2019-03-15"},
        // An invoice's own date beats its delivery, order and due dates.
        {"invoice number, German",
         "Handelsrechnung Nr. 4711 vom 15.11.2024\nLiefer- und Leistungsdatum:        14.11.2024\nZahlbar bis "
         "15.12.2024",
         "2024-11-15"},
        {"invoice number, Romanian", "FACTURA nr. 88 din 15.11.2024\nData livrare: 14.11.2024\nScadență: 15.12.2024",
         "2024-11-15"},
        {"invoice label, Swedish", "FAKTURA\nLeveransdatum 14.11.2024\nFakturadatum 15.11.2024\nFörfallodag 15.12.2024",
         "2024-11-15"},
        {"invoice label across a gap", "Date of Birth: 11/17/1963        Date:          15/11/2024", "2024-11-15"},
        // Both ends of a period written as two dates with a word between them count against.
        {"period end, French", "Relevé de compte\nPériode du 1er février 2019 au 28 février 2019\nÉdité le 4 mars 2019",
         "2019-03-04"},
        {"period end, Spanish",
         "Extracto de cuenta\nDel 1 de febrero de 2019 al 28 de febrero de 2019\nMadrid, 4 de marzo de 2019",
         "2019-03-04"},
        {"period end, Polish", "Wyciąg z rachunku\nod 01.02.2019 do 28.02.2019\nKraków, 04.03.2019", "2019-03-04"},
        // The date in the document's title is its own; the next meeting's is not.
        {"title date, German",
         "Protokoll der Mitgliederversammlung vom 1. März 2019\nBeginn: 19:00 Uhr\nNächste Sitzung: 5. April 2019",
         "2019-03-01"},
        {"title date, French",
         "Procès-verbal de la réunion du 1er mars 2019\nPrésents : tous.\nProchaine réunion : 5 avril 2019",
         "2019-03-01"},
        {"title date, Italian",
         "Verbale della riunione del 1 marzo 2019\nPresenti: tutti.\nProssima riunione: 5 aprile 2019", "2019-03-01"},
        {"title date, English",
         "Minutes of the meeting of 1 March 2019\nPresent: all members.\nNext meeting: 5 April 2019", "2019-03-01"},
        // A heading line that names the kind of document is its own date; the balances are not.
        {"statement heading, German",
         "Sparkasse Talheim\nKontoauszug Nr. 2/2020\nAuszug vom 29.02.2020\nAlter Kontostand per 31.01.2020    "
         "1.205,10\n"
         "Neuer Kontostand per 29.02.2020    2.773,65",
         "2020-02-29"},
        {"statement heading, Spanish",
         "Caja Rural\nExtracto del 31/03/2019\nSaldo a 28/02/2019   1.204,00\n04/03 Alquiler", "2019-03-31"},
        {"statement heading, French",
         "Banque du Lac\nRelevé du 31 mars 2019\nCompte 0012 4411\nSolde au 28 février 2019    1 204,00", "2019-03-31"},
        {"statement heading, Dutch", "ING Bank\nAfschrift van 31-03-2019\nSaldo per 28-02-2019   1.204,00",
         "2019-03-31"},
        {"minutes heading, German", "Kleingartenverein Nord\nProtokoll vom 14.05.2019\nNächste Sitzung 11.06.2019",
         "2019-05-14"},
        // A notice named on a line of its own in a reply is still another document.
        {"named notice in a reply, German",
         "Max Muster\nLindenweg 2\n\nFinanzamt Nord\n\nBescheid vom 12.03.2019\nSteuernummer 123/456\n\nSehr geehrte "
         "Damen und Herren,\nich lege Einspruch ein.\n\nMünchen, 20.03.2019",
         "2019-03-20"},
        // Chinese, Japanese and Korean labels and periods, written without blanks.
        {"label and period, Chinese", "房屋租赁合同\n租赁期间：2019年4月1日至2020年3月31日\n签订日期：2019年3月12日",
         "2019-03-12"},
        {"label and period, Japanese",
         "請求書\n令和元年五月一日から令和二年四月三十日まで\n発行日　平成三十一年三月十二日", "2019-03-12"},
        {"label and period, Korean", "계약서\n2019년 4월 1일부터 2020년 3월 31일까지\n작성일: 2019년 3월 12일",
         "2019-03-12"},
        // On a line of fields set apart by wide gaps, words of another field do not tie the date.
        {"fields apart, English",
         "Northfield Borough Council\n\nOur ref: EH/2291    Your ref: JB/14    Date: 3 May 2019\n\nDear Mr Bell,\n"
         "Officers visited on 29 April 2019 and will return on 10 May 2019.",
         "2019-05-03"},
        {"fields apart, German",
         "Stadtwerke Nord\n\nIhr Zeichen: AB/12    Ihre Nachricht vom: 02.05.2019    Unser Zeichen: K-4    Datum: "
         "10.05.2019\n\nSehr geehrte Frau Roth,\nder Zähler wird am 20.05.2019 getauscht.",
         "2019-05-10"},
        // A period whose first date is closed by "from … on" ("自…起至…止") is a period, not a date line.
        {"period opened by its start, Chinese",
         "房屋租赁合同\n出租方：张三   承租方：李四\n租期自2021年6月1日起至2022年5月31日止。\n押金：5000元\n"
         "签订日期：2021年5月20日",
         "2021-05-20"},
        {"period opened by its start, Chinese, simplified verb",
         "服务合同\n甲方：王五   乙方：赵六\n服务期从2020年1月1日开始至2020年12月31日。\n费用：800元\n"
         "日期：2019年12月18日",
         "2019-12-18"},
        // A field that opens with the word for date and names what it dates ties that date to the document;
        // the words for other dates still lower it.
        {"date-of field, English",
         "GUARANTEE\nModel: T-9 toaster\nSerial: 5512\nDate of purchase: 11 July 2019\nFitted: 16 July 2019",
         "2019-07-11"},
        {"date-of field, Spanish",
         "GARANTÍA\nModelo: HX-4\nNúmero: 8812\nFecha de compra: 11/07/2019\nMontado: 16/07/2019", "2019-07-11"},
        {"date-of field, birth stays low", "Clinic record\nName: A. Lee\nDate of birth: 02/03/1970\nSeen: 14/06/2020",
         "2020-06-14"},
        {"date-noun field, Italian, with a delivery note's number and date",
         "FATTURA N. 12\nData emissione: 20/05/2021\nRif. DDT n. 8 del 15/05/2021\nTotale 500,00", "2021-05-20"},
        {"date-noun field, Spanish, with a delivery note's number and date",
         "FACTURA 2021-88\nFecha factura: 05/03/2021\nAlbarán nº 44 de 02/03/2021\nTotal 120,00", "2021-03-05"},
        // Minutes that approve the minutes of an earlier meeting speak of that meeting, not this one.
        {"approved minutes, English",
         "Minutes of the committee meeting held on Tuesday 5 April 2022\nPresent: 6\n1. The minutes of 1 March 2022 "
         "were approved.\n2. Treasurer report",
         "2022-04-05"},
        {"approved minutes, Dutch",
         "Notulen bestuursvergadering van dinsdag 14 juni 2022\nAanwezig: 5\n1. De notulen van 10 mei 2022 worden "
         "goedgekeurd.\n2. Begroting",
         "2022-06-14"},
        {"approved minutes, French",
         "Compte rendu de la réunion du mardi 7 juin 2022\nPrésents : 9\n1. Le compte rendu du 3 mai 2022 est "
         "approuvé.\n2. Budget",
         "2022-06-07"},
        {"approved minutes, Italian",
         "Verbale dell'assemblea di giovedì 6 ottobre 2022\nPresenti: 12\n1. Si approva il verbale del 7 aprile "
         "2022.\n2. Bilancio",
         "2022-10-06"},
        // The day a person joined is a fact about them, not the document's date.
        {"tenure, English",
         "PAYSLIP\nEmployee: K. Yusuf   Start date: 14/01/2013\nPay period: May 2022\nNet pay 1,850.00\n"
         "Paid on 27/05/2022",
         "2022-05-27"},
        {"tenure, French",
         "BULLETIN DE SALAIRE\nSalarié : N. Petit  Date d'entrée : 05/09/2016\nPériode : mai 2022\n"
         "Net à payer 1 720,00\nPayé le 31/05/2022",
         "2022-05-31"},
        // A short word before a date is no dateline unless it is a weekday or a joining word.
        {"balance line, Italian", "Estratto conto\nSaldo al 28/02/2019  1.204,00\nMilano, lì 04/03/2019", "2019-03-04"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(documentDate(c.text), c.expected) << c.rule;
    }
}

TEST(Evidence, ASentenceThatSignsOffWithThePlaceAndTheDateDatesTheLetter)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"CERTIFICADO\nCertificamos que D. Luis Romero trabaja en esta empresa desde el 1 de enero de 2018.\n\n"
         "Y para que conste, firmamos el presente en Sevilla, a 3 de marzo de 2020.",
         "2020-03-03"},
        {"ATTESTATION\nNous certifions que Mme Petit a suivi chez nous le stage du 1 janvier 2018.\n\n"
         "Pour servir et valoir ce que de droit, fait et signé à Lyon, le 3 mars 2020.",
         "2020-03-03"},
        {"DICHIARAZIONE\nSi certifica che il sig. Neri lavora presso la nostra ditta dal 1 gennaio 2018.\n\n"
         "In fede, rilasciato su richiesta dell'interessato a Roma, il 3 marzo 2020",
         "2020-03-03"},
        {"DECLARAÇÃO\nDeclaramos que o senhor Silva concluiu o curso em 1 de janeiro de 2018.\n\n"
         "Por ser verdade, assinamos a presente declaração em Lisboa, em 3 de março de 2020.",
         "2020-03-03"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(documentDate(c.text), c.expected) << c.text;
}

TEST(Evidence, AnInvoicesOwnDateBeatsTheFilesMetadataStamps)
{
    DateReading stamp;
    stamp.date = {2025, 1, 2};
    stamp.kind = "pdf_metadata";
    stamp.source = "PDF properties";
    stamp.confidence = "medium";
    stamp.strength = 50;
    for (const char* text : {"Facture n° 7 du 16/11/2024", "Date de facture     16/11/2024",
                             "Fattura n. 7 del 16/11/2024", "Rechnungsdatum: 16.11.2024"}) {
        const auto d = chooseDocumentDate({stamp}, text, "PDF text", DayOrder::DayFirst);
        ASSERT_TRUE(d.chosen) << text;
        EXPECT_EQ(toIso(d.chosen->date), "2024-11-16") << text;
    }
}

TEST(Evidence, SettlesDayAndMonthOrderByTheOtherDatesOfTheDocument)
{
    // 23/04 can only be read day first, so 05/04 is 5 April.
    const std::string settled = "Order 05/04/2019\nDate: 05/04/2019\nDelivered 23/04/2019";
    for (auto order : {DayOrder::DayFirst, DayOrder::MonthFirst}) {
        const auto d = chooseDocumentDate({}, settled, "document text", order);
        ASSERT_TRUE(d.chosen);
        EXPECT_EQ(toIso(d.chosen->date), "2019-04-05");
        EXPECT_FALSE(d.chosen->ambiguous);
    }
    // 04/13 settles month first.
    EXPECT_EQ(documentDate("Date: 05/04/2019\nShipped 04/13/2019", DayOrder::DayFirst), "2019-05-04");

    // Nothing settles it: the setting decides and the row says so.
    const std::string open = "Notice\n\n05/04/2019\n\nPlease reply.";
    const auto day = chooseDocumentDate({}, open, "document text", DayOrder::DayFirst);
    const auto month = chooseDocumentDate({}, open, "document text", DayOrder::MonthFirst);
    ASSERT_TRUE(day.chosen && month.chosen);
    EXPECT_EQ(toIso(day.chosen->date), "2019-04-05");
    EXPECT_EQ(toIso(month.chosen->date), "2019-05-04");
    EXPECT_TRUE(day.chosen->ambiguous);
    EXPECT_NE(day.chosen->confidence, confidence::kHigh);
    ASSERT_FALSE(day.concerns.empty());
    EXPECT_EQ(day.concerns.back().code, "ambiguous_order");
    EXPECT_EQ(day.concerns.back().severity, "uncertain");

    // The same day either way round is not ambiguous.
    const auto same = chooseDocumentDate({}, "Date: 06/06/2019", "document text", DayOrder::MonthFirst);
    ASSERT_TRUE(same.chosen);
    EXPECT_FALSE(same.chosen->ambiguous);
}

DateReading reading(CivilDate date, const char* kind, int strength)
{
    DateReading r;
    r.date = date;
    r.kind = kind;
    r.source = kind;
    r.confidence = confidence::kMedium;
    r.strength = strength;
    return r;
}

TEST(Evidence, WeighsTheTextAgainstOtherSources)
{
    const DateReading pdfCreated = reading({2019, 3, 12}, evidence::kPdfMetadata, 50);
    const DateReading sent = reading({2019, 3, 2}, evidence::kEmailSent, 100);

    // The body's date wins over the file's properties…
    auto d = chooseDocumentDate({pdfCreated}, "Invoice date: 8 March 2019", "PDF text", DayOrder::DayFirst);
    ASSERT_TRUE(d.chosen);
    EXPECT_EQ(toIso(d.chosen->date), "2019-03-08");
    EXPECT_EQ(d.chosen->kind, evidence::kLabelled);
    EXPECT_EQ(d.chosen->source, "PDF text");
    EXPECT_NE(d.chosen->evidence.find("Invoice date: 8 March 2019"), std::string::npos);

    // …the properties answer when the body has no date…
    d = chooseDocumentDate({pdfCreated}, "Minutes of the meeting", "PDF text", DayOrder::DayFirst);
    ASSERT_TRUE(d.chosen);
    EXPECT_EQ(d.chosen->kind, evidence::kPdfMetadata);

    // …and also over a date the text marks as some other date.
    d = chooseDocumentDate({pdfCreated}, "Payment due by 30 April 2019", "PDF text", DayOrder::DayFirst);
    ASSERT_TRUE(d.chosen);
    EXPECT_EQ(toIso(d.chosen->date), "2019-03-12");

    // An e-mail's sent date is its date, whatever the body says.
    d = chooseDocumentDate({sent}, "The deadline is 15 March 2019.", "e-mail text", DayOrder::DayFirst);
    ASSERT_TRUE(d.chosen);
    EXPECT_EQ(d.chosen->kind, evidence::kEmailSent);

    // Nothing at all: no date.
    EXPECT_FALSE(chooseDocumentDate({}, "", "", DayOrder::Auto).chosen);
}

TEST(Evidence, AMonthWordOfAnUntoldLanguageIsLeftForAPersonUnlessOtherEvidenceSettlesIt)
{
    auto concernsOf = [](const DocumentDate& d) {
        std::string codes;
        for (const auto& c : d.concerns)
            codes += c.code + " ";
        return codes;
    };
    // October in Croatian, November in Polish: nothing else in the text tells.
    auto d = chooseDocumentDate({}, "Rok: 3. listopada 2019.", "document text", DayOrder::DayFirst);
    ASSERT_TRUE(d.chosen);
    EXPECT_TRUE(d.chosen->monthWordOpen);
    EXPECT_EQ(d.chosen->confidence, confidence::kLow);
    EXPECT_NE(concernsOf(d).find("ambiguous_month"), std::string::npos);

    // The file's name gives the same day: settled.
    d = chooseDocumentDate({reading({2019, 11, 3}, evidence::kFileName, 40)}, "Rok: 3. listopada 2019.",
                           "document text", DayOrder::DayFirst);
    ASSERT_TRUE(d.chosen);
    EXPECT_EQ(concernsOf(d).find("ambiguous_month"), std::string::npos);
    EXPECT_NE(d.chosen->confidence, confidence::kLow);

    // A letter whose language shows: read in it, nothing to look at.
    d = chooseDocumentDate({}, "Zagreb, 3. listopada 2019.\n\nPoštovani,\n\nzahvaljujemo na upitu.\n", "document text",
                           DayOrder::DayFirst);
    ASSERT_TRUE(d.chosen);
    EXPECT_EQ(toIso(d.chosen->date), "2019-10-03");
    EXPECT_EQ(concernsOf(d).find("ambiguous_month"), std::string::npos);
}

TEST(Evidence, GradesConfidence)
{
    auto grade = [](const char* text) {
        const auto d = chooseDocumentDate({}, text, "document text", DayOrder::DayFirst);
        return d.chosen ? d.chosen->confidence : std::string("none");
    };
    EXPECT_EQ(grade("Invoice date: 8 March 2019\nDue date: 7 April 2019"), confidence::kHigh);
    EXPECT_EQ(grade("We spoke about it on 8 March 2019."), confidence::kMedium);
    EXPECT_EQ(grade("Born 8 March 1950"), confidence::kLow);
    // One of several days a text tells of, none marked as its own, is for a person to pick.
    for (const char* text : {"We spoke about it on 8 March 2019 and again on 9 March 2019.",
                             "The mill was rebuilt after the flood of 14 March 1851.\nIt closed on 30 September 1968.",
                             "Wir trafen uns am 3. Mai 2019, der Vertrag folgte am 20. Mai 2019.",
                             "Le chantier a commencé le 4 mars 2019 et s'est terminé le 30 avril 2019."})
        EXPECT_EQ(grade(text), confidence::kLow) << text;
    // A marked date keeps its grade beside days the text tells of.
    EXPECT_NE(grade("London, 2 June 2019\nWe spoke about it on 8 March 2019."), confidence::kLow);
}

TEST(Evidence, ClassifiesDocumentsAndFindsTheTitle)
{
    const std::pair<const char*, const char*> cases[] = {
        {"TAX INVOICE\nNo. 31", "invoice"},
        {"Rechnung Nr. 4", "invoice"},
        {"DEED OF GIFT\nThis deed", "deed"},
        {"Last Will and Testament of A. Smith", "will"},
        {"Dear Ms Jones,\nthank you", "letter"},
        {"Quarterly Statement", "statement"},
        {"Payslip March", "payslip"},
        {"Shopping list", ""},
    };
    for (const auto& [text, cls] : cases)
        EXPECT_EQ(documentClassOf(text), cls) << text;
    EXPECT_EQ(titleOf("\n  Consultancy Agreement \n This Agreement is dated 1 May 2020"), "Consultancy Agreement");
    EXPECT_EQ(titleOf("12/03/2020\n"), "");
}

} // namespace
} // namespace dw::engine::dating
