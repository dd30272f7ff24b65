/*
 * Builds a repeatable stream of address records and seek keys from fixed word lists and the 15-bit
 * values of BenchRandom. AddressGenerator::next fills the 23 fields one after another, and each
 * field consumes its own draws. Every later field therefore depends on how many draws the earlier
 * ones took, and the draw order is part of the output. The delete marks come from the record index
 * and take no draws. SeekKeyGenerator repeats the last-name draw on its own random stream. The TSV
 * and CSV writers each start a fresh generator, so equal counts give the same records in both
 * formats.
 */
#include "AddressGenerator.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace bench {
namespace {

// One city choice for a record. next copies zipPrefix to the front of ZIP, and the country decides
// between the Canadian and the US postal code forms.
struct Place {
    const char* city;
    const char* state;
    const char* zipPrefix;  // three digits (US) or the first three characters (Canada)
    const char* country = "";  // "Canada", or empty for the United States
};

// The lists, in the reference generator's order (the draws index them).
const char* const kLastNames[] = {
    "Smith", "Johnson", "Williams", "Brown", "Jones", "Garcia", "Miller", "Davis", "Rodriguez", "Martinez",
    "Hernandez", "Lopez", "Gonzalez", "Wilson", "Anderson", "Thomas", "Taylor", "Moore", "Jackson", "Martin", "Lee",
    "Perez", "Thompson", "White", "Harris", "Sanchez", "Clark", "Ramirez", "Lewis", "Robinson", "Walker", "Young",
    "Allen", "King", "Wright", "Scott", "Torres", "Nguyen", "Hill", "Flores", "Green", "Adams", "Nelson", "Baker",
    "Hall", "Rivera", "Campbell", "Mitchell", "Carter", "Roberts", "Gomez", "Phillips", "Evans", "Turner", "Diaz",
    "Parker", "Cruz", "Edwards", "Collins", "Reyes", "Stewart", "Morris", "Morales", "Murphy", "Cook", "Rogers",
    "Gutierrez", "Ortiz", "Morgan", "Cooper", "Peterson", "Bailey", "Reed", "Kelly", "Howard", "Ramos", "Kim", "Cox",
    "Ward", "Richardson", "Watson", "Brooks", "Chavez", "Wood", "James", "Bennett", "Gray", "Mendoza", "Ruiz",
    "Hughes", "Price", "Alvarez", "Castillo", "Sanders", "Patel", "Myers", "Long", "Ross", "Foster", "Jimenez",
    "Powell", "Jenkins", "Perry", "Russell", "Sullivan", "Bell", "Coleman", "Butler", "Henderson", "Barnes",
    "Gonzales", "Fisher", "Vasquez", "Simmons", "Romero", "Jordan", "Patterson", "Alexander", "Hamilton", "Graham",
    "Reynolds", "Griffin", "Wallace", "Moreno", "West", "Cole", "Hayes", "Bryant", "Herrera", "Gibson", "Ellis",
    "Tran", "Medina", "Aguilar", "Stevens", "Murray", "Ford", "Castro", "Marshall", "Owens", "Harrison", "Fernandez",
    "McDonald", "Woods", "Washington", "Kennedy", "Wells", "Vargas", "Henry", "Chen", "Freeman", "Webb", "Tucker",
    "Guzman", "Burns", "Crawford", "Olson", "Simpson", "Porter", "Hunter", "Gordon", "Mendez", "Silva", "Shaw",
    "Snyder", "Mason", "Dixon", "Munoz", "Hunt", "Hicks", "Holmes", "Palmer", "Wagner", "Black", "Robertson", "Boyd",
    "Rose", "Stone", "Salazar", "Fox", "Warren", "Mills", "Meyer", "Rice", "Schmidt", "Garza", "Daniels", "Ferguson",
    "Nichols", "Stephens", "Soto", "Weaver", "Ryan", "Gardner", "Payne", "Grant", "Dunn", "Kelley", "Spencer",
    "Hawkins", "Arnold", "Pierce", "Hansen", "Peters", "Santos", "Hart", "Bradley", "Knight", "Elliott", "Cunningham",
    "Duncan", "Armstrong", "Hudson", "Carroll", "Lane", "Riley", "Andrews", "Alvarado", "Ray", "Delgado", "Berry",
    "Perkins", "Hoffman", "Johnston", "Matthews", "Pena", "Richards", "Willis", "Carpenter", "Lawrence", "Sandoval",
    "Smithson", "Smithers", "Smiley", "Smits", "O'Brien", "O'Connor", "D'Angelo", "Van Buren", "de la Cruz",
    "St. John", "Smith-Jones",
};
// Syllable parts for made-up last names: one onset, one middle and one suffix. The empty first
// middle lets an onset join a suffix directly, as in "Bar" + "" + "son".
const char* const kOnsets[] = {
    "Ab", "Bar", "Bel", "Ber", "Bran", "Cal", "Car", "Chan", "Cor", "Dal", "Dan", "Del", "Don", "Dre", "Ed", "El",
    "Fal", "Far", "Fer", "Fitz", "Gal", "Gar", "Gil", "Gor", "Hal", "Har", "Hel", "Hen", "Hol", "Ing", "Jan", "Kal",
    "Kel", "Ken", "Kir", "Lan", "Lar", "Lin", "Lor", "Mal", "Mar", "Mc", "Mel", "Mor", "Nor", "Nel", "Ol", "Pal",
    "Par", "Pem", "Quin", "Ral", "Ren", "Ros", "Sal", "Smi", "Stan", "Sul", "Tal", "Ter", "Thor", "Tur", "Val", "Van",
    "Wal", "War", "Wes", "Wil", "Win", "Yar", "Zel",
};
const char* const kMiddles[] = {
    "", "a", "e", "i", "o", "an", "en", "in", "er", "or", "ing",
};
const char* const kSuffixes[] = {
    "s", "son", "sen", "ton", "ley", "man", "berg", "stein", "ford", "wood", "er", "ez", "ski", "ova", "ini", "elli",
    "ard", "ett", "well", "by",
};
// The empty last entry gives a record with no first name, and the e-mail builder then falls back
// to the mailbox "info".
const char* const kFirstNames[] = {
    "James", "Mary", "Robert", "Patricia", "John", "Jennifer", "Michael", "Linda", "David", "Elizabeth", "William",
    "Barbara", "Richard", "Susan", "Joseph", "Jessica", "Thomas", "Sarah", "Charles", "Karen", "Christopher", "Lisa",
    "Daniel", "Nancy", "Matthew", "Betty", "Anthony", "Margaret", "Mark", "Sandra", "Donald", "Ashley", "Steven",
    "Kimberly", "Paul", "Emily", "Andrew", "Donna", "Joshua", "Michelle", "Kenneth", "Carol", "Kevin", "Amanda",
    "Brian", "Dorothy", "George", "Melissa", "Timothy", "Deborah", "Ronald", "Stephanie", "Edward", "Rebecca",
    "Jason", "Sharon", "Jeffrey", "Laura", "Ryan", "Cynthia", "Jacob", "Kathleen", "Gary", "Amy", "Nicholas",
    "Angela", "Eric", "Shirley", "Jonathan", "Anna", "Stephen", "Brenda", "Larry", "Pamela", "Justin", "Emma",
    "Scott", "Nicole", "Brandon", "Helen", "Benjamin", "Samantha", "Samuel", "Katherine", "Gregory", "Christine",
    "Alexander", "Debra", "Frank", "Rachel", "Patrick", "Carolyn", "Raymond", "Janet", "Jack", "Catherine", "Dennis",
    "Maria", "Jerry", "Heather", "Tyler", "Diane", "Aaron", "Ruth", "Jose", "Julie", "Adam", "Olivia", "Nathan",
    "Joyce", "Henry", "Virginia", "Zoe", "Al", "Bob", "Chris", "Mary Ann", "Anne-Marie", "J.", "",
};
// Five of the twelve entries are empty, so pick leaves PREFIX blank on about 5 in 12 records. The
// repeated empties in the lists below weight blanks the same way.
const char* const kPrefixes[] = {
    "Mr.", "Mrs.", "Ms.", "Dr.", "Prof.", "Rev.", "Hon.", "", "", "", "", "",
};
const char* const kTitles[] = {
    "President", "Vice President", "CEO", "CFO", "CTO", "Sales Manager", "Account Executive", "Engineer",
    "Senior Engineer", "Director of Operations", "Office Manager", "Owner", "Partner", "Clerk", "Consultant", "Buyer",
    "", "", "", "",
};
const char* const kOrgWords[] = {
    "Acme", "Globex", "Initech", "Umbrella", "Stark", "Wayne", "Cyberdyne", "Soylent", "Tyrell", "Wonka", "Hooli",
    "Vandelay", "Pied", "Dunder", "Sterling", "Oscorp", "Gringotts", "Monarch", "Nakatomi", "Virtucon", "Massive",
    "Blue", "Red", "Green", "Northern", "Southern", "Eastern", "Western", "Pacific", "Atlantic", "Summit", "Pioneer",
    "Liberty", "Eagle", "Falcon", "Cedar", "Maple", "Oak", "River", "Lake",
};
const char* const kOrgKinds[] = {
    "Corp", "Inc.", "LLC", "Industries", "Enterprises", "Systems", "Holdings", "Group", "Partners", "Supply", "Foods",
    "Bank", "Labs", "& Sons", "Services", "Consulting", "Manufacturing", "Logistics",
};
const char* const kStreetNames[] = {
    "Main", "Oak", "Maple", "Elm", "Pine", "Cedar", "Washington", "Lake", "Hill", "Park", "Walnut", "Spring", "North",
    "South", "Church", "Chestnut", "Lincoln", "Jefferson", "Highland", "Madison", "Ridge", "Franklin", "Center",
    "Meadow", "Forest", "Jackson", "River", "Sunset", "Willow", "Mill", "Cherry", "Adams", "Union", "Broad", "Market",
    "Prospect", "Valley", "Dogwood", "Hickory", "Wilson", "Lakeview", "Birch",
};
const char* const kStreetKinds[] = {
    "St", "Ave", "Rd", "Dr", "Blvd", "Ln", "Ct", "Way", "Pl", "Cir", "Street", "Avenue", "Road",
};
const char* const kSecondLines[] = {
    "Apt 1", "Apt 2B", "Apt 12", "Suite 100", "Suite 200", "Suite 310", "Floor 3", "Building C", "Unit 4",
    "c/o Reception", "PO Box 77", "#5", "Dept 12",
};
const char* const kCodeLetters[] = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J",
};
const char* const kComments[] = {
    "VIP", "Customer", "Prospect", "Met at trade show", "Christmas card", "Prefers email", "Do not call", "Referral",
    "Newsletter", "Board member", "Volunteer", "Donor", "Vendor", "", "", "", "", "", "", "", "", "",
};
const char* const kTagValues[] = {
    "T0000001", "T0000002", "OLD", "NEW", "X", "", "", "", "", "", "", "",
};
const char* const kMemoWords[] = {
    "the", "quick", "brown", "fox", "jumps", "over", "lazy", "dog", "lorem", "ipsum", "dolor", "sit", "amet",
    "meeting", "invoice", "call", "back", "later", "order", "shipped", "received", "payment", "note", "account",
    "renewal", "contract", "phone", "address", "moved", "office", "visit", "follow", "up", "sent", "letter",
};
const Place kPlaces[] = {
    {"New York", "NY", "100"}, {"Brooklyn", "NY", "112"}, {"Buffalo", "NY", "142"}, {"Rochester", "NY", "146"},
    {"Albany", "NY", "122"}, {"Los Angeles", "CA", "900"}, {"San Diego", "CA", "921"}, {"San Jose", "CA", "951"},
    {"San Francisco", "CA", "941"}, {"Sacramento", "CA", "958"}, {"Fresno", "CA", "937"}, {"Oakland", "CA", "946"},
    {"Long Beach", "CA", "908"}, {"Bakersfield", "CA", "933"}, {"Anaheim", "CA", "928"}, {"Riverside", "CA", "925"},
    {"Chicago", "IL", "606"}, {"Springfield", "IL", "627"}, {"Peoria", "IL", "616"}, {"Rockford", "IL", "611"},
    {"Houston", "TX", "770"}, {"Dallas", "TX", "752"}, {"Austin", "TX", "787"}, {"San Antonio", "TX", "782"},
    {"Fort Worth", "TX", "761"}, {"El Paso", "TX", "799"}, {"Arlington", "TX", "760"}, {"Phoenix", "AZ", "850"},
    {"Tucson", "AZ", "857"}, {"Mesa", "AZ", "852"}, {"Philadelphia", "PA", "191"}, {"Pittsburgh", "PA", "152"},
    {"Allentown", "PA", "181"}, {"Jacksonville", "FL", "322"}, {"Miami", "FL", "331"}, {"Tampa", "FL", "336"},
    {"Orlando", "FL", "328"}, {"Tallahassee", "FL", "323"}, {"Columbus", "OH", "432"}, {"Cleveland", "OH", "441"},
    {"Cincinnati", "OH", "452"}, {"Toledo", "OH", "436"}, {"Springfield", "OH", "455"}, {"Charlotte", "NC", "282"},
    {"Raleigh", "NC", "276"}, {"Greensboro", "NC", "274"}, {"Indianapolis", "IN", "462"}, {"Fort Wayne", "IN", "468"},
    {"Seattle", "WA", "981"}, {"Spokane", "WA", "992"}, {"Tacoma", "WA", "984"}, {"Denver", "CO", "802"},
    {"Colorado Springs", "CO", "809"}, {"Aurora", "CO", "800"}, {"Washington", "DC", "200"}, {"Boston", "MA", "021"},
    {"Worcester", "MA", "016"}, {"Springfield", "MA", "011"}, {"Cambridge", "MA", "021"}, {"Nashville", "TN", "372"},
    {"Memphis", "TN", "381"}, {"Knoxville", "TN", "379"}, {"Detroit", "MI", "482"}, {"Grand Rapids", "MI", "495"},
    {"Lansing", "MI", "489"}, {"Portland", "OR", "972"}, {"Eugene", "OR", "974"}, {"Springfield", "OR", "974"},
    {"Salem", "OR", "973"}, {"Oklahoma City", "OK", "731"}, {"Tulsa", "OK", "741"}, {"Las Vegas", "NV", "891"},
    {"Reno", "NV", "895"}, {"Louisville", "KY", "402"}, {"Lexington", "KY", "405"}, {"Baltimore", "MD", "212"},
    {"Annapolis", "MD", "214"}, {"Milwaukee", "WI", "532"}, {"Madison", "WI", "537"}, {"Albuquerque", "NM", "871"},
    {"Santa Fe", "NM", "875"}, {"Kansas City", "MO", "641"}, {"St. Louis", "MO", "631"}, {"Springfield", "MO", "658"},
    {"Omaha", "NE", "681"}, {"Lincoln", "NE", "685"}, {"Atlanta", "GA", "303"}, {"Savannah", "GA", "314"},
    {"Augusta", "GA", "309"}, {"Minneapolis", "MN", "554"}, {"St. Paul", "MN", "551"}, {"Duluth", "MN", "558"},
    {"New Orleans", "LA", "701"}, {"Baton Rouge", "LA", "708"}, {"Shreveport", "LA", "711"}, {"Wichita", "KS", "672"},
    {"Topeka", "KS", "666"}, {"Virginia Beach", "VA", "234"}, {"Richmond", "VA", "232"}, {"Norfolk", "VA", "235"},
    {"Arlington", "VA", "222"}, {"Newark", "NJ", "071"}, {"Jersey City", "NJ", "073"}, {"Trenton", "NJ", "086"},
    {"Honolulu", "HI", "968"}, {"Anchorage", "AK", "995"}, {"Juneau", "AK", "998"}, {"Boise", "ID", "837"},
    {"Salt Lake City", "UT", "841"}, {"Provo", "UT", "846"}, {"Des Moines", "IA", "503"},
    {"Cedar Rapids", "IA", "524"}, {"Little Rock", "AR", "722"}, {"Birmingham", "AL", "352"},
    {"Montgomery", "AL", "361"}, {"Mobile", "AL", "366"}, {"Jackson", "MS", "392"}, {"Charleston", "SC", "294"},
    {"Columbia", "SC", "292"}, {"Charleston", "WV", "253"}, {"Hartford", "CT", "061"}, {"New Haven", "CT", "065"},
    {"Providence", "RI", "029"}, {"Manchester", "NH", "031"}, {"Burlington", "VT", "054"}, {"Portland", "ME", "041"},
    {"Wilmington", "DE", "198"}, {"Fargo", "ND", "581"}, {"Sioux Falls", "SD", "571"}, {"Billings", "MT", "591"},
    {"Cheyenne", "WY", "820"}, {"Green Bay", "WI", "543"}, {"Ann Arbor", "MI", "481"}, {"Dayton", "OH", "454"},
    {"Akron", "OH", "443"}, {"Scranton", "PA", "185"}, {"Syracuse", "NY", "132"}, {"Yonkers", "NY", "107"},
    {"Irvine", "CA", "926"}, {"Pasadena", "CA", "911"}, {"Berkeley", "CA", "947"}, {"Palo Alto", "CA", "943"},
    {"Boulder", "CO", "803"}, {"Fort Collins", "CO", "805"}, {"Toronto", "ON", "M5H", "Canada"},
    {"Ottawa", "ON", "K1A", "Canada"}, {"Montreal", "QC", "H2Y", "Canada"}, {"Vancouver", "BC", "V6B", "Canada"},
    {"Calgary", "AB", "T2P", "Canada"},
};

// One name more than there are fields: the last one, DELMARK, heads the delete-mark column that
// both writers append after the fields. In the widths below, ISDEL and MEMO carry 0 and are never
// cut.
const std::array<const char*, kAddressFieldCount + 1> kColumnNames = {
    "LNAME", "FNAME", "MIDDLE", "PREFIX", "TITLE", "ORG",   "STREET", "STREET2", "CITY", "STATE", "ZIP", "COUNTRY",
    "DATE",  "PHONE", "PHONE2", "FAX",    "EMAIL", "CODES", "USER1",  "USER2",   "ISDEL", "TAG",  "MEMO", "DELMARK"};
// Widths of the character fields (0: not cut).
constexpr std::array<size_t, kAddressFieldCount> kWidths = {30, 30, 1,  12, 30, 30, 40, 40, 30, 20, 10, 30,
                                                            15, 30, 30, 40, 40, 30, 40, 40, 0,  8,  0};

// Takes one draw and reduces it modulo the entry count, so a list of 12 gets index next() % 12.
// std::size needs a real array here, not a pointer.
template <typename List>
const char* pick(BenchRandom& random, const List& list)
{
    return list[random.next() % std::size(list)];
}

// Always consumes exactly one draw, whether or not the event happens. A percent of 0 is never true
// and 100 is always true.
bool chance(BenchRandom& random, uint32_t percent)
{
    return random.next() % 100 < percent;
}

// ASCII-only mapping that does not depend on the locale; every other byte passes through
// unchanged.
char upperChar(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

char lowerChar(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Takes its argument by value and returns the changed copy, so callers can move a string in.
std::string upper(std::string s)
{
    for (char& c : s)
        c = upperChar(c);
    return s;
}

std::string lower(std::string s)
{
    for (char& c : s)
        c = lowerChar(c);
    return s;
}

// Appends value in decimal, zero-padded to `width` digits.
void appendNumber(std::string& out, uint32_t value, int width = 1)
{
    // Ten places hold any uint32_t value, which has at most ten decimal digits. The digits are
    // collected lowest first and written back in reverse.
    char digits[10];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    // Width is only a minimum. Value 7 at width 4 gives "0007", and 12345 at width 2 gives "12345"
    // uncut.
    for (int i = n; i < width; ++i)
        out += '0';
    while (n > 0)
        out += digits[--n];
}

// 90 % as it is, 6 % upper case, 4 % lower case.
std::string withCase(BenchRandom& random, std::string s)
{
    // One draw per call: 0 to 89 keeps the string, 90 to 95 gives upper case, 96 to 99 gives lower
    // case.
    const uint32_t c = random.next() % 100;
    return c < 90 ? s : c < 96 ? upper(std::move(s)) : lower(std::move(s));
}

// Only the characters `keep` accepts.
template <typename Keep>
std::string only(const std::string& s, Keep keep)
{
    std::string out;
    // The cast passes bytes above 127 to keep as 128 to 255 rather than as negative values.
    std::copy_if(s.begin(), s.end(), std::back_inserter(out), [&](char c) { return keep(static_cast<unsigned char>(c)); });
    return out;
}

// Exactly `length` bytes of words; every sixth word after a line break when
// `lineBreaks`; never a CR without its LF.
std::string memoText(BenchRandom& random, size_t length, bool lineBreaks)
{
    std::string text;
    // Words are added until the text reaches length, then the resize cuts it to exactly that size.
    // Words 0, 7, 14 and so on are capitalised. With lineBreaks, words 6, 12 and so on start after
    // CR LF instead of a space.
    for (int i = 0; text.size() < length; ++i) {
        std::string word = pick(random, kMemoWords);
        if (i % 7 == 0)
            word[0] = upperChar(word[0]);
        if (i > 0)
            text += lineBreaks && i % 6 == 0 ? "\r\n" : " ";
        text += word;
    }
    // The cut can fall between CR and LF. A lone trailing CR is then turned into '.', which keeps
    // the length exact. length must be at least 1, because back() is read.
    text.resize(length);
    if (text.back() == '\r')
        text.back() = '.';
    return text;
}

}  // namespace

// The exported copy of the column names, for code outside this file that needs the header.
const std::array<const char*, kAddressFieldCount + 1> kAddressColumnNames = kColumnNames;

std::string AddressGenerator::lastName()
{
    // Half of the names come from the common list and half are built from syllables. The chance
    // draw is taken first, then either one more draw or three picks.
    if (chance(random_, 50)) {
        // Weighted towards the head of the list.
        const double r = random_.next() / 32768.0;
        return kLastNames[static_cast<size_t>(r * r * static_cast<double>(std::size(kLastNames)))];
    }
    std::string name = pick(random_, kOnsets);
    name += pick(random_, kMiddles);
    name += pick(random_, kSuffixes);
    return name;
}

std::string AddressGenerator::phone()
{
    // The area code runs from 201 to 998, the exchange from 200 to 999, and the line number from 0
    // to 9999, padded to four digits.
    const uint32_t area = 201 + random_.next() % 798;
    const uint32_t exchange = 200 + random_.next() % 800;
    const uint32_t line = random_.next() % 10000;
    const uint32_t style = random_.next() % 4;
    // (201) 555-0123, 201-555-0123 or 201.555.0123
    std::string number;
    // Styles 0 and 1 both use parentheses, so half of the numbers look like "(201) 555-0123".
    // Style 2 gives "201-555-0123" and style 3 gives "201.555.0123".
    if (style <= 1)
        number += '(';
    appendNumber(number, area, 3);
    number += style <= 1 ? ") " : style == 2 ? "-" : ".";
    appendNumber(number, exchange, 3);
    number += style == 3 ? '.' : '-';
    appendNumber(number, line, 4);
    return number;
}

// Every draw in the reference generator's order: one draw must never move.
void AddressGenerator::next(AddressRecord& record)
{
    // Fields are written in a fixed draw order. Some branches draw more than others, so changing
    // any branch shifts the values of every field after it.
    auto& f = record.fields;
    BenchRandom& r = random_;
    f[kLname] = withCase(r, lastName());
    f[kFname] = withCase(r, pick(r, kFirstNames));
    // The letter is drawn only when the 60 % chance succeeds, giving a single capital from A to Z.
    f[kMiddle] = chance(r, 60) ? std::string(1, static_cast<char>('A' + r.next() % 26)) : "";
    f[kPrefix] = pick(r, kPrefixes);
    f[kTitle] = pick(r, kTitles);
    if (chance(r, 40)) {
        f[kOrg].clear();
    } else {
        f[kOrg] = pick(r, kOrgWords);
        f[kOrg] += ' ';
        f[kOrg] += pick(r, kOrgKinds);
    }
    if (chance(r, 3)) {
        f[kStreet].clear();
    } else {
        // Cleared in both branches because appendNumber appends. The house number is 1 to 9999,
        // unpadded, as in "12 Oak St".
        f[kStreet].clear();
        appendNumber(f[kStreet], 1 + r.next() % 9999);
        f[kStreet] += ' ';
        f[kStreet] += pick(r, kStreetNames);
        f[kStreet] += ' ';
        f[kStreet] += pick(r, kStreetKinds);
    }
    f[kStreet2] = chance(r, 75) ? "" : pick(r, kSecondLines);
    const Place& place = kPlaces[r.next() % std::size(kPlaces)];
    f[kCity] = withCase(r, place.city);
    f[kState] = chance(r, 3) ? lower(place.state) : place.state;
    // country is a C string, and the US entries carry the empty default, so the comparison is done
    // on a std::string.
    if (std::string(place.country) == "Canada") {
        // The three draws come in a fixed order before the code is built. Prefix "M5H" with 3, 'K'
        // and 7 gives "M5H 3K7", seven characters within ZIP's width of 10.
        const uint32_t a = r.next() % 10;
        const char letter = static_cast<char>('A' + r.next() % 26);
        const uint32_t b = r.next() % 10;
        f[kZip] = place.zipPrefix;
        f[kZip] += ' ';
        appendNumber(f[kZip], a);
        f[kZip] += letter;
        appendNumber(f[kZip], b);
        f[kCountry] = "Canada";
    } else {
        // A three-digit prefix plus two padded digits gives a five-digit ZIP, for example "100" +
        // "07" = "10007". The ZIP+4 form adds "-NNNN" and fills the width of 10 exactly.
        f[kZip] = place.zipPrefix;
        appendNumber(f[kZip], r.next() % 100, 2);
        if (chance(r, 15)) {
            f[kZip] += '-';
            appendNumber(f[kZip], r.next() % 10000, 4);
        }
        // The second chance is drawn only when the first fails. That gives "USA" 90 %, "United
        // States" about 5 % and empty about 5 %.
        f[kCountry] = chance(r, 90) ? "USA" : chance(r, 50) ? "United States" : "";
    }
    if (chance(r, 30)) {
        f[kDate].clear();
    } else {
        // Years run from 1990 to 2025 and days stop at 28, so every month gives a valid calendar
        // date. The date is stored as eight digits, YYYYMMDD, for example "19950307".
        const uint32_t year = 1990 + r.next() % 36;
        const uint32_t month = 1 + r.next() % 12;
        const uint32_t day = 1 + r.next() % 28;
        f[kDate].clear();
        appendNumber(f[kDate], year, 4);
        appendNumber(f[kDate], month, 2);
        appendNumber(f[kDate], day, 2);
    }
    // PHONE is filled on 95 % of the records, PHONE2 on 40 % and FAX on 20 %.
    f[kPhone] = chance(r, 5) ? "" : phone();
    f[kPhone2] = chance(r, 60) ? "" : phone();
    f[kFax] = chance(r, 80) ? "" : phone();
    // Keeps only the lower-case letters of the first name, so "Mary Ann" becomes "maryann" and
    // "J." becomes "j". An empty first name turns into "info".
    std::string mailbox = only(lower(f[kFname]), [](unsigned char c) { return c >= 'a' && c <= 'z'; });
    if (mailbox.empty())
        mailbox = "info";
    auto isLetter = [](unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    auto isLowerOrDigit = [](unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
    // Without an organisation the domain is "example". "Acme Inc." becomes "acmeinc" once spaces
    // and dots are dropped. The surname keeps only letters, so "O'Brien" becomes "obrien".
    const std::string domain = only(lower(f[kOrg].empty() ? "example" : f[kOrg]), isLowerOrDigit);
    const std::string surname = lower(only(f[kLname], isLetter));
    // The address is built before the chance draw, from the uncut LNAME, FNAME and ORG values,
    // since the width cuts run only at the end.
    f[kEmail] = chance(r, 25) ? "" : mailbox + "." + surname + "@" + domain + ".com";
    // Zero to four letters are drawn, and a letter already present is skipped. Every pick still
    // consumes its draw, so a record may hold fewer letters than it drew.
    const uint32_t codeCount = r.next() % 5;
    std::string codes;
    for (uint32_t i = 0; i < codeCount; ++i) {
        const char* code = pick(r, kCodeLetters);
        if (codes.find(code) == std::string::npos)
            codes += code;
    }
    f[kCodes] = chance(r, 10) ? lower(codes) : codes;
    f[kUser1] = pick(r, kComments);
    f[kUser2] = chance(r, 80) ? "" : pick(r, kComments);
    f[kTag] = pick(r, kTagValues);
    // Ten percent of the records get a memo of 50 to 300 bytes, and half of those use CR LF
    // breaks. The length and line-break draws are taken only on this branch.
    if (chance(r, 10)) {
        const size_t length = 50 + r.next() % 251;
        const bool lineBreaks = chance(r, 50);
        f[kMemo] = memoText(r, length, lineBreaks);
    } else {
        f[kMemo].clear();
    }
    // The delete flags depend only on the index. i % 17 == 5 (i = 5, 22, ...) sets both ISDEL "T"
    // and the delete mark. i % 23 == 9 (i = 9) sets only ISDEL. i % 29 == 14 (i = 14) sets only
    // the delete mark, unless that index is ISDEL-only.
    const uint32_t i = index_++;
    const bool both = i % 17 == 5;
    const bool isdelOnly = !both && i % 23 == 9;
    f[kIsdel] = both || isdelOnly ? "T" : "F";
    record.deleteMark = both || (!isdelOnly && i % 29 == 14);
    // The width cuts run last, after the e-mail was derived from the full values. A long e-mail is
    // cut to 40 characters.
    for (size_t c = 0; c < kWidths.size(); ++c)
        if (kWidths[c] != 0 && f[c].size() > kWidths[c])
            f[c].resize(kWidths[c]);
}

// Uses its own random stream, so its last names follow the records' name distribution without
// matching any particular record.
std::string SeekKeyGenerator::next()
{
    std::string key;
    // One key in ten is three random capital letters, which a key from the name draw may not
    // match.
    if (chance(random_, 10)) {
        for (int i = 0; i < 3; ++i)
            key += static_cast<char>('A' + random_.next() % 26);
        return key;
    }
    // A last name drawn as AddressGenerator draws one.
    if (chance(random_, 50)) {
        const double r = random_.next() / 32768.0;
        key = kLastNames[static_cast<size_t>(r * r * static_cast<double>(std::size(kLastNames)))];
    } else {
        key = pick(random_, kOnsets);
        key += pick(random_, kMiddles);
        key += pick(random_, kSuffixes);
    }
    // Upper-cases the name and keeps its first 1 to 6 characters, for example "SMI" from
    // "Smithson" when the draw gives 3.
    key = upper(std::move(key)).substr(0, 1 + random_.next() % 6);
    return key.empty() ? "A" : key;
}

// The header is tab-joined, DELMARK included. Each row writes the fields before MEMO, each
// followed by a tab, then MEMO, a tab and 1 or 0 for the delete mark.
void writeAddressTsv(std::ostream& out, uint32_t count)
{
    for (size_t c = 0; c < kColumnNames.size(); ++c)
        out << (c ? "\t" : "") << kColumnNames[c];
    out << '\n';
    AddressGenerator generator;
    AddressRecord record;
    std::string memo;
    for (uint32_t i = 0; i < count; ++i) {
        generator.next(record);
        for (size_t c = 0; c < kMemo; ++c)
            out << record.fields[c] << '\t';
        memo = record.fields[kMemo];
        // Each search restarts at the front. The replacement holds no CR LF, so the loop ends once
        // every break has become backslash-n.
        for (size_t at; (at = memo.find("\r\n")) != std::string::npos;)
            memo.replace(at, 2, "\\n");
        out << memo << '\t' << (record.deleteMark ? '1' : '0') << '\n';
    }
}

// Every field is followed by a comma and the delete mark closes the row, so each row has one
// column more than there are fields.
void writeAddressCsv(std::ostream& out, uint32_t count)
{
    auto put = [&out](const std::string& value) {
        // Values without a comma, quote, CR or LF are written bare. A memo with CR LF is quoted
        // and keeps its breaks inside the quotes.
        if (value.find_first_of(",\"\r\n") == std::string::npos) {
            out << value;
            return;
        }
        out << '"';
        // Each quote inside the value is doubled, so the value a"b becomes "a""b".
        for (char c : value)
            out << (c == '"' ? "\"\"" : std::string(1, c));
        out << '"';
    };
    for (size_t c = 0; c < kColumnNames.size(); ++c)
        out << (c ? "," : "") << kColumnNames[c];
    out << "\r\n";
    AddressGenerator generator;
    AddressRecord record;
    for (uint32_t i = 0; i < count; ++i) {
        generator.next(record);
        for (const std::string& value : record.fields) {
            put(value);
            out << ',';
        }
        out << (record.deleteMark ? '1' : '0') << "\r\n";
    }
}

}  // namespace bench
