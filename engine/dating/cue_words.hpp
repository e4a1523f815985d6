#pragma once

#include <string_view>

// The words around a date that say what kind of date it is, lower-case, in
// the languages the finder reads: English, German, French, Spanish, Italian,
// Dutch, Portuguese, the Scandinavian languages, Polish, Russian, Turkish,
// Ukrainian, Romanian, Hungarian, Greek, Czech, Slovak, Croatian and Serbian,
// Bulgarian and Finnish. A cue matches at the start of a word.
namespace dw::engine::dating::cues {

// The document is signed or executed on the date.
inline constexpr std::string_view kExecutionCues[] = {
    "made this", "made on", "made the", "dated this", "dated the", "executed", "entered into this",
    "entered into on", "signed", "witness whereof", "given under my hand", "sworn", "unterzeichnet",
    "unterschrieben", "verhandelt", "geschehen zu", "beurkundet", "signé", "fait à", "fait le", "fait en",
    "firmado", "otorgado", "suscrito", "hecho en", "firmato", "sottoscritto", "stipulato", "fatto a",
    "ondertekend", "getekend", "opgemaakt", "verleden", "assinado", "lavrado", "feito em", "celebrado em",
    "undertecknat", "underskrevet", "undertegnet", "podpisano", "sporządzono", "подписан", "составлен",
    "imzalanmıştır", "imzalandı", "підписан", "semnat", "încheiat", "aláírva", "υπογράφηκε", "podepsáno",
    "sepsáno", "podpísané", "potpisano", "sastavljeno", "подписан", "allekirjoitettu"};

// A date named as the document's own.
inline constexpr std::string_view kLabels[] = {
    "invoice date", "date of invoice", "statement date", "bill date", "billing date", "date of issue",
    "issue date", "issued on", "issued", "letter date", "document date", "tax point", "receipt date",
    "date of this", "closing date", "statement closing date", "as at", "as of", "dated", "date",
    "datum", "rechnungsdatum", "ausstellungsdatum", "belegdatum", "date de facture", "date d'émission",
    "fecha de emisión", "fecha de factura", "fecha", "data", "data di emissione", "data da fatura",
    "factuurdatum", "datum factuur", "le", "den", "am", "il", "sent", "gesendet", "envoyé", "enviado",
    "on", "effective date", "date signed", "held on", "data fattura", "fakturadatum", "fakturadato", "dato",
    "data wystawienia", "data faktury", "dnia", "дата", "дата выдачи", "tarih", "tarihi", "fatura tarihi",
    "düzenleme tarihi", "data emiterii", "data facturii", "dátum", "kelt", "számla kelte", "ημερομηνία",
    "ημερομηνία έκδοσης", "datum vystavení", "dátum vystavenia", "dne", "dňa", "datum izdavanja",
    "datum računa", "дата на издаване", "päivämäärä", "pvm", "laskun päivämäärä", "datum van uitgifte",
    "fecha de expedición", "data de emissão", "date de l'acte", "date of this deed", "date of this agreement"};
// Labels that as often name an event as the document's own date ("on 4 May").
inline constexpr std::string_view kWeakLabels[] = {"on", "il", "am", "den", "le", "dne", "dňa", "dnia"};

// Words that join a document to its date: "Invoice No. 12 of 3 May 2019",
// "Rechnung Nr. 12 vom", "Facture n° 12 du", "your letter of".
inline constexpr std::string_view kConnectors[] = {
    "of", "dated", "vom", "von", "du", "de", "del", "della", "van", "z", "ze", "от", "din", "från", "fra",
    "af", "tarihli", "із", "від", "από", "od", "alkaen"};
// Marks of a document's number before its connector.
inline constexpr std::string_view kNumberMarks[] = {
    "no", "nr", "n°", "nº", "n", "#", "num", "núm", "número", "numero", "nummer", "№", "č", "sz", "br", "αρ"};
// Possessives that make the document another one ("your letter of", "notre facture du").
inline constexpr std::string_view kPossessives[] = {
    "your", "our", "votre", "vos", "notre", "nos", "ihr", "ihre", "ihrem", "ihres", "ihren", "unser", "unsere",
    "unserem", "unseres", "unseren", "su", "sus", "nuestro", "nuestra", "vuestro", "vuestra", "suo", "sua",
    "vostro", "vostra", "nostro", "nostra", "uw", "jouw", "onze", "seu", "nosso", "nossa", "vosso", "vossa",
    "ditt", "vår", "vårt", "vores", "jeres", "deres", "twój", "twoja", "wasz", "wasza", "nasz",
    "nasza", "pański", "pana", "ваш", "ваше", "вашего", "вашей", "наш", "нашего", "нашей", "sizin", "bizim",
    "váš", "vaše", "vašeho", "vašem", "naše", "vaš", "vašeg", "dumneavoastră", "ön", "σας", "μας", "teidän",
    "ваш", "вашого", "вашої"};
// Cues that a date is another document's.
inline constexpr std::string_view kReference[] = {
    "your letter", "letter of", "letter dated", "lease dated", "agreement dated", "deed dated", "contract dated",
    "will dated", "vom", "anfrage", "enquiry", "inquiry", "your ref", "re:", "wrote:", "schrieb", "a écrit",
    "escribió", "ha scritto", "original message", "as agreed", "as discussed", "as arranged", "further to",
    "with reference to", "referring to", "in reply to", "in response to", "in answer to",
    "according to", "pursuant to", "in accordance with", "under the", "wie vereinbart", "wie besprochen",
    "gemäß", "gemäss", "laut", "bezugnehmend", "unter bezug", "als antwort", "comme convenu", "suite à",
    "conformément", "en réponse", "en référence", "selon", "según", "como acordado", "conforme", "en respuesta",
    "con referencia", "come concordato", "secondo", "in riferimento", "in risposta", "zoals afgesproken",
    "zoals besproken", "volgens", "naar aanleiding", "met betrekking tot", "em referência", "em resposta",
    "jak uzgodniono", "zgodnie z", "nawiązując", "w odpowiedzi", "как договорились", "согласно",
    "в ответ на", "ссылаясь", "в соответствии", "enligt", "ifølge", "i henhold til", "som aftalt",
    "som avtalat", "som avtalt", "uyarınca", "göre", "відповідно", "conform", "ca răspuns", "szerint",
    "σύμφωνα με", "podle", "podľa", "prema", "sukladno", "съгласно", "mukaisesti", "viitaten",
    "previous", "prior", "earlier", "former", "amending", "supplement to",
    "addendum to", "nachtrag zu", "ursprünglich", "vorherig", "avenant", "précédent", "antérieur",
    "anterior", "precedente", "eerdere", "vorige", "aanvulling op"};

inline constexpr std::string_view kBirth[] = {
    "born", "birth", "dob", "d.o.b", "geboren", "geb.", "né le", "née le", "nato il", "nata il", "nacido",
    "nacida", "nascimento", "date de naissance", "geburtsdatum", "fecha de nacimiento", "geboortedatum",
    "urodzon", "data urodzenia", "рожд", "родил", "doğum", "narozen", "narodenia", "născut", "naștere",
    "szület", "syntyn", "γενν", "rođen", "född", "født", "народжен", "роден"};
inline constexpr std::string_view kDeath[] = {"died", "death", "deceased", "gestorben", "décédé", "sterbe",
                                              "fallecido", "overleden", "zmarł", "умер", "смерт", "ölüm",
                                              "zemřel", "decedat", "elhunyt", "πέθανε", "umro", "död"};
inline constexpr std::string_view kDue[] = {
    "due", "pay by", "payable", "paid by", "payment by", "deadline", "fällig", "zahlbar", "échéance",
    "echeance", "vencimiento", "scadenza", "vervaldatum", "on or before", "no later than", "spätestens",
    "respond by", "reply by", "à payer avant", "pagar antes", "entro il", "betalen voor", "uiterlijk",
    "förfallo", "forfald", "forfall", "termin płatności", "płatne do", "срок", "оплатить до", "vade",
    "son ödeme", "splatnost", "scadență", "scadenta", "határidő", "fizetendő", "eräpäivä", "προθεσμία",
    "rok plaćanja", "dospijeć", "падеж", "термін", "vencimento"};
inline constexpr std::string_view kExpiry[] = {
    "expire", "expiry", "expiration", "valid until", "valid to", "valid through", "valid till", "good through",
    "gültig bis", "valable jusqu", "bis zum", "renewal", "renew", "válido hasta", "valido fino", "geldig tot",
    "válido até", "ważn", "действител", "geçerlilik", "platnost", "valabil", "érvényes", "voimassa",
    "ισχύει", "vrijedi do", "giltig", "gyldig"};
// Words that make a date some other date only right before it.
inline constexpr std::string_view kBoundaryWords[] = {
    "by", "before", "until", "till", "from", "since", "after", "to", "bis", "ab", "seit", "dal", "desde",
    "depuis", "vanaf", "tot", "до", "после", "с", "kadar", "do", "până", "asti", "έως", "fram till"};
inline constexpr std::string_view kPrinted[] = {"printed", "print date", "generated", "downloaded", "gedruckt",
                                                "imprimé", "run date", "impreso", "stampato", "afgedrukt",
                                                "impresso", "wydrukowano", "напечатан"};
inline constexpr std::string_view kPeriod[] = {
    "period", "between", "zeitraum", "période", "periodo", "holdings at", "balance at", "effective from",
    "starting", "commencing", "member since", "abrechnungszeitraum", "leistungszeitraum", "periode", "okres",
    "период", "dönem", "období", "perioada", "időszak", "kausi", "περίοδος", "razdoblje"};
// Words between the two dates of a period: "1 May 2019 to 31 May 2019", "du … au …".
inline constexpr std::string_view kRangeWords[] = {
    "to", "till", "until", "through", "bis", "au", "al", "hasta", "fino al", "até", "a", "tot", "t/m", "do",
    "по", "až", "până la", "έως", "–", "-"};
// Order, delivery and service dates of an invoice.
inline constexpr std::string_view kOrder[] = {
    "order", "ordered", "delivery", "delivered", "shipped", "dispatch", "lieferdatum", "liefer", "leistung",
    "bestell", "auftrag", "livraison", "commande", "entrega", "pedido", "consegna", "ordine", "levering",
    "bestelling", "encomenda", "leverans", "beställning", "bestilling", "dostaw", "zamówien", "поставк",
    "доставк", "заказ", "teslim", "sipariş", "dodání", "objednávk", "livrare", "comand", "szállítás",
    "megrendel", "toimitus", "tilaus", "παράδοση", "παραγγελ", "isporuk", "narudžb", "purchase date",
    "service date", "event date", "booked", "performance date"};
inline constexpr std::string_view kRecorded[] = {"recorded", "filed", "registered", "received", "eingang",
                                                 "eingegangen", "reçu le", "stamped", "lodged", "recibido",
                                                 "ricevuto", "ontvangen", "recebido", "otrzymano", "получено"};
inline constexpr std::string_view kEvent[] = {
    "hearing", "meeting", "appointment", "take place", "taking place", "completion", "terrà", "assemblea",
    "scheduled", "will be held", "findet", "aura lieu", "se celebrará", "reunión", "termin", "rendez-vous",
    "vergadering", "spotkanie", "встреча", "toplantı", "schůzka", "întâlnire", "ülés", "συνάντηση",
    // The next meeting or session, not this one.
    "next", "nächste", "prochaine", "prochain", "próxima", "próximo", "prossima", "prossimo", "volgende",
    "następne", "kolejne", "следующ", "наступн", "nästa", "næste", "neste", "seuraava", "bir sonraki",
    "următoare", "következő", "επόμενη", "příští", "další", "budúce", "sljedeć", "sledeć", "следващ"};

// Words that may stand between a letter's place and its date
// ("São Paulo, em 8 de outubro", "Warszawa, dnia 12 marca", "Roma, lì 3 maggio").
inline constexpr std::string_view kDatelineJoiners[] = {
    "em", "le", "den", "am", "il", "el", "a", "op", "dnia", "dne", "dňa", "lì", "li", "aos", "on", "the", "d"};

} // namespace dw::engine::dating::cues
