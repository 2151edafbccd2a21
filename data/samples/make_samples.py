#!/usr/bin/env python3
"""Writes the bundled sample extraction files: sample_tp2.txt, sample_ct2.txt, sample_pf2.txt.

Each file is a header line, then one block per client: one data line per field of the
format's field sequence (line k carries the k-th field number of the sequence, empty
when the client has no value), ended by a "#####" separator. Texts are single-byte
Windows-1252, as the source products write them (accented letters are one byte each).
The output depends on nothing but this script, so running it again reproduces the
committed files byte for byte:

    python3 data/samples/make_samples.py [--out DIR]
"""

import argparse
import os
import sys

# Field sequences as inclusive ranges of internal field numbers, ascending.
FIELD_RANGES = {
    "TP2": "1-17, 19-40, 42-63, 65-76, 78-144, 154, 174-211, 215-265, 267-296, 305-1065, "
           "1278-1282, 1285-1558, 1561-1898, 1900-1987, 1996-2229, 2234-2235, 2237, "
           "2240-2251, 2253-2255, 2257-2265, 2267-2276, 2278-2279, 2281-2383, 2385",
    "CT2": "1, 3, 5-7, 11-17, 19-40, 42-63, 65-76, 78-144, 154, 174-204, 212-265, 268-269, "
           "275-277, 285-296, 305-1065, 1282, 1295-1473, 1476, 1478-1479, 1496, 1498, "
           "1500-1503, 1513-1543, 1546-1548, 1551, 1554-1555, 1557-1558, 1561-1898, 1906, "
           "1910-1987, 1996-2229, 2234-2235, 2237, 2240-2243, 2245-2251, 2253-2255, "
           "2257-2265, 2267-2276, 2278-2279, 2281-2291, 2293-2382, 2385",
    "PF2": "1-93, 114-133, 144-205, 212-243, 265-365, 593, 669, 677-679, 690, 707, 762, 807, "
           "931, 993, 1058-1281, 1283-1304, 1335-1364, 1386-1575, 1596-1616, 1638-1708, "
           "1754-1942, 1973-1975, 1978-2256, 2258-2259, 2261-2269, 2271-2277, 2279-2385",
}

# Data lines per client block of each format.
FIELD_COUNTS = {"TP2": 2103, "CT2": 2018, "PF2": 1473}

# Field numbers the samples fill.
NAME = 2241             # corporation name
YEAR_END = 2385         # year-end date
BUSINESS_NUMBER = 1996  # the client's key
CORP_TYPE = 2242        # corporation type
LANGUAGE = 2246         # language of correspondence
JURISDICTION = 2262     # TP2 and PF2: a province name; CT2: the format's own number 1 to 15
ACTIVITY = 2002         # main activity
HEAD_LINE1, HEAD_LINE2 = 2248, 2249
HEAD_CITY, HEAD_POSTAL, HEAD_PROVINCE = 2250, 2254, 2255
MAIL_LINE1, MAIL_LINE2 = 2263, 2264
MAIL_CITY, MAIL_POSTAL, MAIL_PROVINCE = 2265, 2268, 2269
HEAD_PHONE = 2267       # head-office telephone
# Accounts per jurisdiction: Quebec enterprise number, Alberta account number.
QUEBEC_NUMBER, ALBERTA_NUMBER = 2282, 1997
# Officers (rows 0 and 1), their percentages A and their nine-digit numbers; the first
# signing person (name, number, title); the contact person.
OFFICER_NAMES = (2355, 2357)
OFFICER_PERCENT = (2319, 2320)
OFFICER_NUMBER = (2329, 2330)
SIGNER_NAME, SIGNER_NUMBER, SIGNER_TITLE = 196, 199, 202
CONTACT_SURNAME, CONTACT_GIVEN, CONTACT_TITLE = 2234, 2235, 2237
CONTACT_LINE1, CONTACT_LINE2, CONTACT_CITY = 2230, 2231, 2232
CONTACT_COUNTRY, CONTACT_PHONE, CONTACT_POSTAL, CONTACT_PROVINCE = 2233, 2236, 2238, 2239
# GIFI amounts: the fixed field of each code, and (PF2 only) the first line of the
# first block of free lines (amount field, code field).
GIFI_FIELD = {1000: 365, 1060: 373, 2600: 593, 2620: 594, 3500: 669, 3600: 677,
              8000: 690, 8089: 707, 8520: 808, 9270: 914, 9999: 1065}
OTHER_AMOUNT, OTHER_CODE = 1066, 1076


def expand(ranges):
    """The field sequence of a range list: every number of every range, in order."""
    fields = []
    for part in ranges.split(","):
        low, _, high = part.strip().partition("-")
        fields.extend(range(int(low), int(high or low) + 1))
    return fields


def people(officers, signer, contact):
    """Field texts for up to two officers (name, percentage, nine-digit number), the
    first signing person (name, number, title) and the contact (surname, given names,
    title)."""
    fields = {}
    for row, (name, percent, number) in enumerate(officers):
        fields[OFFICER_NAMES[row]] = name
        if percent:
            fields[OFFICER_PERCENT[row]] = percent
        if number:
            fields[OFFICER_NUMBER[row]] = number
    fields[SIGNER_NAME], fields[SIGNER_NUMBER], fields[SIGNER_TITLE] = signer
    fields[CONTACT_SURNAME], fields[CONTACT_GIVEN], fields[CONTACT_TITLE] = contact
    return fields


def gifi(amounts):
    """Field texts for GIFI code -> amount text."""
    return {GIFI_FIELD[code]: text for code, text in amounts.items()}


# The rich sample client (the first TP2 client): besides its identification and GIFI
# amounts it carries one or two values of every schedule area, each noted with what the
# mapping makes of it. Field numbers are internal field numbers of the TP2 format.
RICH_TP2 = {
    # Quebec and Alberta accounts: the return carries Quebec and Alberta variants.
    QUEBEC_NUMBER: "1143025117", ALBERTA_NUMBER: "201458735",
    1516: "1,500",                      # 21840 instance 1, line 1
    1282: "250",                        # 27741
    # Balances of 20710: federal 206 less the applied 209, Alberta 207, Quebec entry 12.
    206: "12,000", 209: "2,000", 207: "500", 236: "40",
    1408: "3,500",                      # 20840 instance 1, 27037 on line 3
    1344: "5", 1412: "1",               # 20840 instances 2 and 5
    1643: "-40",                        # 21390 instance 9
    # Coded line items: code 2 (Quebec amount too) and code 10.1.
    124: "2", 94: "Dividends received", 1913: "4,000", 1915: "3,000",
    125: "10.1", 95: "Charitable donations", 1916: "1,200",
    269: "2,500",                       # the Quebec total 4503 of the coded items
    # Related corporations: a parent with a share holding, and an associated
    # corporation known only by its account number.
    1830: "Maple Leaf Holdings Ltd.", 1875: "1", 1770: "111 222 333 RC0001",
    1815: "0.6", 1800: "600", 1755: "600000", 1754: "5",
    # A foreign corporation (country US, relationship 2) with a second holding.
    1831: "Pacific Rim Trading LLC", 1876: "2", 1786: "US", 1861: "0.25", 1846: "1,000",
    1739: "Great Lakes Logistics Inc.", 1724: "444555666RC0001",
    # The parent again in the second list, in other letters: a new account number.
    1740: "MAPLE LEAF HOLDINGS LTD.", 1725: "999 888 777 RC0001", 1710: "1",
    # Return information: a line amount, the "Yes" answer of 2245, a second date.
    1289: "2", 2245: "Yes", 1543: "30-06-2023",
    1474: "900", 1908: "500", 2292: "3", 205: "12",
    91: "12",                           # the Quebec amount that 4519 falls back on
    # Described amounts: one entry of each kind.
    2066: "Prepaid insurance", 2045: "1,500", 2024: "800",
    2067: "Deferred revenue", 2046: "-300", 2088: "20", 2130: "10", 2109: "5", 2004: "60",
    2150: "Investment tax credit", 2220: "5,000", 2153: "Other credit", 2173: "10",
    154: "25,000", 144: "3,000",        # Ontario schedule 22096
    1911: "300",                        # Ontario 28037
    1335: "2,200",                      # Quebec 21840 instance 2
    1906: "1,800", 1973: "350", 1338: "5",  # Alberta 21840, 23020 and 28802
    2379: "1,000", 2380: "800",         # 24090 with its Quebec variant
    1522: "7",                          # 22090 line 2
    1977: "Bank of Montreal", 1978: "35,000",  # 28579
    1520: "Head office lease", 1336: "9,000",  # 28436
    1407: "Amended return for the 2022 year",  # 241
    # Named entries: entry 0 with a rate of 0.25 (complemented to 75), entry 2 without.
    1295: "Lakeshore Partnership", 1305: "0.25", 1325: "LP-1",
    1297: "Rideau Joint Venture", 1327: "JV-2",
    1365: "4,500",                      # line table 27285, code 15, line 2
    # Final pass: 22050 with two lines, rows of 23312 (23360, 23440, 23460, 27707, besides
    # 4503 and 4519 taken from 269 and 91 above) and its 23400.
    1411: "3", 11: "1,000", 58: "250",
    1485: "200", 267: "5,000", 268: "4,000", 2281: "75", 3: "150", 92: "40",
}

TP2_CLIENTS = [
    {NAME: "Maple Leaf Consulting Inc.", YEAR_END: "31-12-2023",
     BUSINESS_NUMBER: "123456789RC0001", CORP_TYPE: "1", LANGUAGE: "E",
     JURISDICTION: "Ontario", ACTIVITY: "Management consulting",
     HEAD_LINE1: "100 King Street West", HEAD_LINE2: "Suite 1500", HEAD_CITY: "Toronto",
     HEAD_PROVINCE: "Ontario", HEAD_POSTAL: "M5X 1A9",
     MAIL_LINE1: "PO Box 4410", MAIL_LINE2: "Station A", MAIL_CITY: "Toronto",
     MAIL_PROVINCE: "Ontario", MAIL_POSTAL: "M5W 3P1", HEAD_PHONE: "416-555-0142",
     **people([("SMITH, JOHN", "0.6", "046 454 286"), ("Anne Leblanc", "0.4", "")],
              ("SMITH, JOHN", "", "President"), ("Tremblay", "Marie", "Treasurer")),
     **RICH_TP2,
     **gifi({1000: "48,250", 1060: "12,400", 2620: "3,150", 3500: "100", 3600: "57,400",
             8000: "245,000", 8520: "4,500", 9270: "(1200)", 9999: "38,750"})},
    {NAME: "Prairie Grain Handlers Ltd.", YEAR_END: "30-06-2024",
     BUSINESS_NUMBER: "987 654 321 RC0001", CORP_TYPE: "1", LANGUAGE: "E",
     JURISDICTION: "Saskatchewan", ACTIVITY: "Grain elevator operation",
     HEAD_LINE1: "2200 Albert Street", HEAD_CITY: "Regina", HEAD_PROVINCE: "Saskatchewan",
     HEAD_POSTAL: "S4P 2V6", HEAD_PHONE: "306-555-0117",
     **people([("Kowalski, Peter", "1", "")], ("Kowalski, Peter", "", "President"),
              ("Kowalski", "Helen", "Secretary")),
     **gifi({1000: "150,000", 2600: "820,000", 3500: "1,000", 8000: "1,204,300",
             8089: "1,204,300", 9999: "-12,500"})},
    # A year-end in 1985: the transfer skips years ending in 81 to 97.
    {NAME: "Old Harbour Fisheries Ltd.", YEAR_END: "31-12-1985",
     BUSINESS_NUMBER: "555666777RC0001", CORP_TYPE: "1", JURISDICTION: "Nova Scotia",
     HEAD_LINE1: "12 Water Street", HEAD_CITY: "Halifax", HEAD_PROVINCE: "Nova Scotia",
     HEAD_POSTAL: "B3J 1S9",
     **people([("MacDonald, Ian", "1", "")], ("MacDonald, Ian", "", "President"),
              ("MacDonald", "Ian", "President")),
     **gifi({8000: "75,000", 9999: "2,100"})},
    {NAME: "Coastal Software Corp.", YEAR_END: "31-03-2024",
     BUSINESS_NUMBER: "111222333RC0001", CORP_TYPE: "1", LANGUAGE: "E",
     JURISDICTION: "British Columbia", ACTIVITY: "Software publishing",
     HEAD_LINE1: "1055 West Georgia Street", HEAD_LINE2: "Suite 300",
     HEAD_CITY: "Vancouver", HEAD_PROVINCE: "British Columbia", HEAD_POSTAL: "V6E 3P3",
     MAIL_LINE1: "Siège social", MAIL_LINE2: "Bureau 300", MAIL_CITY: "Vancouver",
     MAIL_PROVINCE: "Colombie-Britannique", MAIL_POSTAL: "V6E 3P3",
     **people([("Chen, Wei", "0.55", "130 692 544"), ("Gagnon, Frédéric", "0.45", "")],
              ("Gagnon, Frédéric", "", "Vice-président"), ("Chen", "Lisa", "Controller")),
     **gifi({1000: "310,450", 1060: "88,000", 3500: "10", 3600: "402,900",
             8000: "1,950,000", 8520: "64,000", 9999: "215,300"})},
]

CT2_CLIENTS = [
    {NAME: "Northern Lights Holdings Inc.", YEAR_END: "31-12-2023",
     BUSINESS_NUMBER: "222333444RC0001", CORP_TYPE: "1", LANGUAGE: "E",
     JURISDICTION: "2", ACTIVITY: "Holding company",
     HEAD_LINE1: "400 3rd Avenue SW", HEAD_LINE2: "Suite 2100", HEAD_CITY: "Calgary",
     HEAD_PROVINCE: "Alberta", HEAD_POSTAL: "T2P 4H2", HEAD_PHONE: "403-555-0190",
     ALBERTA_NUMBER: "203344556",
     **people([("Bergstrom, Karl", "0.7", "527 000 145"), ("Bergstrom, Ingrid", "0.3", "")],
              ("Bergstrom, Karl", "", "President"), ("Nakamura", "Ken", "Accountant")),
     **gifi({1000: "1,025,000", 2600: "3,400,000", 3500: "100", 3600: "4,180,000",
             8000: "612,000", 9999: "455,000"})},
    {NAME: "Boulangerie Saint-Laurent Inc.", YEAR_END: "31-08-2024",
     BUSINESS_NUMBER: "333444555RC0001", CORP_TYPE: "1", LANGUAGE: "F",
     JURISDICTION: "6", ACTIVITY: "Boulangerie",
     HEAD_LINE1: "1200 rue Sainte-Catherine Ouest", HEAD_LINE2: "Bureau 210",
     HEAD_CITY: "Montréal", HEAD_PROVINCE: "Québec", HEAD_POSTAL: "H3B 1K9",
     HEAD_PHONE: "514-555-0163", QUEBEC_NUMBER: "1006283748",
     MAIL_LINE1: "Case postale 1150", MAIL_LINE2: "Succursale Place-d'Armes",
     MAIL_CITY: "Montréal", MAIL_PROVINCE: "Québec", MAIL_POSTAL: "H2Y 3K2",
     **people([("Côté, Hélène", "0.51", "046 454 286"), ("Bélanger, François", "0.49", "")],
              ("Côté, Hélène", "", "Présidente"), ("Bélanger", "François", "Secrétaire")),
     # Schedules in the CT2 forms: the balance lists start at 212 to 214; jurisdiction
     # variants are kept only for flagged jurisdictions with an amount.
     212: "8,000", 214: "6,000",        # 20710 federal and Quebec, line 2
     1408: "1,000", 1410: "700",        # 20840 instance 1 with its Quebec variant
     124: "1b", 94: "Frais de représentation", 1913: "2,000",  # 21050 instance 74
     1335: "1,100",                     # Quebec 21840 instance 2
     269: "400",                        # Quebec total 4503, also 23440 line 3
     1496: "300",                       # 23360 line 19
     **gifi({1000: "22,300", 1060: "5,150", 2620: "9,800", 8000: "386,200",
             8520: "3,900", 9999: "18,450"})},
    # A year-end in 1985: the transfer skips years ending in 81 to 97.
    {NAME: "Lakeshore Marine Ltd.", YEAR_END: "31-10-1985",
     BUSINESS_NUMBER: "444555666RC0001", CORP_TYPE: "1", JURISDICTION: "5",
     HEAD_LINE1: "8 Harbour Road", HEAD_CITY: "Kingston", HEAD_PROVINCE: "Ontario",
     HEAD_POSTAL: "K7L 2Z4",
     **people([("O'Neil, Patrick", "1", "")], ("O'Neil, Patrick", "", "President"),
              ("O'Neil", "Patrick", "President")),
     **gifi({8000: "54,000", 9999: "(1300)"})},
]

PF2_CLIENTS = [
    # PF2 writes dates year first or with a month name as well as day-month-year.
    {NAME: "Rideau Valley Engineering Ltd.", YEAR_END: "2023-12-31",
     BUSINESS_NUMBER: "123 456 780 RC0002", CORP_TYPE: "3", LANGUAGE: "E",
     JURISDICTION: "Ontario", ACTIVITY: "Engineering services",
     HEAD_LINE1: "45 O'Connor Street", HEAD_LINE2: "Suite 900", HEAD_CITY: "Ottawa",
     HEAD_PROVINCE: "Ontario", HEAD_POSTAL: "K1P 1A4", HEAD_PHONE: "613-555-0128",
     MAIL_LINE1: "PO Box 8810", MAIL_LINE2: "Station T", MAIL_CITY: "Ottawa",
     MAIL_PROVINCE: "Ontario", MAIL_POSTAL: "K1G 3H8",
     **people([("Singh, Harpreet", "60", "123 456 782"), ("Doyle, Margaret", "40", "")],
              ("Doyle, Margaret", "", "Secretary-Treasurer"), ("Fraser", "Colin", "Bookkeeper")),
     CONTACT_LINE1: "45 O'Connor Street", CONTACT_LINE2: "Suite 900",
     CONTACT_CITY: "Ottawa", CONTACT_PROVINCE: "Ontario", CONTACT_COUNTRY: "Canada",
     CONTACT_POSTAL: "K1P 1A4", CONTACT_PHONE: "613-555-0129",
     **gifi({1000: "96,700", 3500: "100", 3600: "233,000", 8000: "742,500",
             8089: "742,500", 9999: "61,200"}),
     OTHER_AMOUNT: "14,000", OTHER_CODE: "8520",
     # Schedules in the PF2 forms: 1282 is the difference of 1283 and 1284, 265 the sum of
     # 265 and 266, dates come year first.
     1283: "500", 1284: "200", 265: "1,000", 266: "250",
     212: "4,000",                      # 20710 federal, line 2
     1295: "Ottawa River Partners",     # 20890, no rate tables in PF2
     1543: "2023-06-30"},
    {NAME: "Fundy Tidal Energy Inc.", YEAR_END: "30-09-2024",
     BUSINESS_NUMBER: "666777888RC0001", CORP_TYPE: "1", LANGUAGE: "F",
     JURISDICTION: "Nouveau-Brunswick", ACTIVITY: "Production d'électricité",
     HEAD_LINE1: "77, rue Prince-William", HEAD_CITY: "Saint-Jean",
     HEAD_PROVINCE: "Nouveau-Brunswick", HEAD_POSTAL: "E2L 2B2", HEAD_PHONE: "506-555-0175",
     **people([("Léger, Josée", "100", "")], ("Léger, Josée", "", "Présidente"),
              ("Arsenault", "Rémi", "Comptable")),
     CONTACT_LINE1: "77, rue Prince-William", CONTACT_LINE2: "Bureau 4",
     CONTACT_CITY: "Saint-Jean", CONTACT_PROVINCE: "Nouveau-Brunswick",
     CONTACT_COUNTRY: "Canada", CONTACT_POSTAL: "E2L 2B2", CONTACT_PHONE: "506-555-0176",
     **gifi({1000: "18,900", 2600: "2,750,000", 8000: "410,000", 9999: "-88,400"})},
    # A year-end in 1985: the transfer skips years ending in 81 to 97.
    {NAME: "Klondike Outfitters Ltd.", YEAR_END: "1985-06-30",
     BUSINESS_NUMBER: "777888999RC0001", CORP_TYPE: "1", JURISDICTION: "Yukon",
     HEAD_LINE1: "302 Main Street", HEAD_CITY: "Whitehorse", HEAD_PROVINCE: "Yukon",
     HEAD_POSTAL: "Y1A 2B5",
     **people([("Pelletier, Guy", "100", "")], ("Pelletier, Guy", "", "President"),
              ("Pelletier", "Guy", "President")),
     **gifi({8000: "96,000", 9999: "4,800"})},
    {NAME: "Island Potato Growers Co-operative Ltd.", YEAR_END: "Mar 31, 2024",
     BUSINESS_NUMBER: "888999000RC0001", CORP_TYPE: "1", LANGUAGE: "E",
     JURISDICTION: "Prince Edward Island", ACTIVITY: "Potato farming",
     HEAD_LINE1: "150 Kent Street", HEAD_CITY: "Charlottetown",
     HEAD_PROVINCE: "Prince Edward Island", HEAD_POSTAL: "C1A 1N3",
     HEAD_PHONE: "902-555-0133",
     **people([("Gallant, Roger", "", ""), ("Arsenault, Claire", "", "")],
              ("Gallant, Roger", "", "Chair"), ("Gallant", "Roger", "Chair")),
     **gifi({1000: "41,000", 3500: "5,000", 8000: "1,120,000", 9999: "57,600"})},
]

SAMPLES = [
    ("sample_tp2.txt", "TP2", TP2_CLIENTS),
    ("sample_ct2.txt", "CT2", CT2_CLIENTS),
    ("sample_pf2.txt", "PF2", PF2_CLIENTS),
]


def build(conversion_type, clients):
    """The bytes of one extraction file."""
    sequence = expand(FIELD_RANGES[conversion_type])
    assert len(sequence) == FIELD_COUNTS[conversion_type], conversion_type
    assert sequence == sorted(set(sequence)) and sequence[0] == 1 and sequence[-1] == 2385
    carried = set(sequence)
    lines = ["#{%s V2024" % conversion_type]
    for client in clients:
        # A field the format does not carry would silently vanish from the file.
        missing = sorted(set(client) - carried)
        if missing:
            sys.exit("%s does not carry fields %s" % (conversion_type, missing))
        lines.extend(client.get(field, "") for field in sequence)
        lines.append("#####")
    # Single-byte Windows-1252 text, as the source products write it.
    return ("\n".join(lines) + "\n").encode("cp1252")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.dirname(os.path.abspath(__file__)),
                        help="directory to write into (default: the script's own)")
    args = parser.parse_args()
    for name, conversion_type, clients in SAMPLES:
        with open(os.path.join(args.out, name), "wb") as out:
            out.write(build(conversion_type, clients))


if __name__ == "__main__":
    main()
