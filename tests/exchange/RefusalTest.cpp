// A file that the data files cannot take is refused whole, with the place and the reason.
#include "ExchangeSupport.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: format and bytes are what ReadImport is given, and where and reason are
// what its refusal must say.
struct Refused {
    ExchangeFormat format;
    std::string bytes;
    // Compared in full. It is empty when the refusal names no place: broken JSON, a wrong "format"
    // or "version", and also the number 1e39, although that one sits inside a cocktail.
    std::string where;
    std::string reason; // a part of the reason
};

// Pastes the two fragments, unescaped, between the brackets of an otherwise valid file, so that a
// refusal comes from the fragment. Each fragment is a comma-separated run of JSON objects, or ""
// for an empty list. Rows about "format" or "version" spell out the whole text instead.
std::string Json(const std::string& ingredients, const std::string& cocktails) {
    return R"({"format": "calvora-book", "version": 1, "ingredients": [)" + ingredients +
           R"(], "cocktails": [)" + cocktails + "]}";
}

const std::string kHeader = "cocktail,ingredient,id,share,note,beaute,arome,fraicheur,douceur,longueur\r\n";
// Has the ten fields of the header and ties id 1 to "Gin". The row giving id 1 to "Vermouth"
// relies on that tie, so changing the id or the name here breaks that case.
const std::string kGoodRow = "Gimlet,Gin,1,60,0.8,0.5,0.5,0.5,0.5,0.5\r\n";

TEST(Refusal, PlaceAndReason) {
    const std::string longName(150, 'a');
    const std::string longerName(400, 'b');
    std::vector<Refused> cases = {
        {ExchangeFormat::Json, "{\"format\": ", "", "n'est pas du JSON valide"},
        {ExchangeFormat::Json, R"({"format": "autre", "version": 1, "ingredients": [], "cocktails": []})", "",
         "\"format\" doit valoir \"calvora-book\""},
        {ExchangeFormat::Json,
         R"({"format": "calvora-book", "version": 2, "ingredients": [], "cocktails": []})", "",
         "version du format non prise en charge"},
        {ExchangeFormat::Json, Json(R"({"id": 1, "name": "日本酒"})", ""), "ingrédient n° 1",
         "hors de Windows-1252"},
        {ExchangeFormat::Json, Json(R"({"id": 1, "name": "Gin"}, {"id": 2, "name": "a\tb"})", ""),
         "ingrédient n° 2", "le nom contient une tabulation"},
        {ExchangeFormat::Json, Json(R"({"id": 1, "name": "a\nb"})", ""), "ingrédient n° 1",
         "le nom contient un saut de ligne"},
        {ExchangeFormat::Json, Json(R"({"id": 1, "name": ")" + longName + "\"}", ""), "ingrédient n° 1",
         "nom trop long (150 caractères, 149 au plus)"},
        {ExchangeFormat::Json, Json(R"({"id": 1, "name": ""})", ""), "ingrédient n° 1", "nom vide"},
        {ExchangeFormat::Json, Json(R"({"id": 2147483648, "name": "Gin"})", ""), "ingrédient n° 1",
         "\"id\" doit être un nombre entier de 32 bits"},
        {ExchangeFormat::Json, Json(R"({"id": 1, "name": "Gin"}, {"id": 1, "name": "Rhum"})", ""),
         "ingrédient n° 2", "l'identifiant 1 est déjà celui de l'ingrédient n° 1"},
        {ExchangeFormat::Json, Json("", R"({"name": ")" + longerName + R"(", "lines": []})"), "cocktail n° 1",
         "nom trop long (400 caractères, 399 au plus)"},
        {ExchangeFormat::Json,
         Json(R"({"id": 1, "name": "Gin"})", R"({"name": "Gimlet", "lines": [{"id": 2, "share": 60}]})"),
         "cocktail n° 1 (« Gimlet »), ingrédient n° 1", "l'identifiant 2 ne figure pas dans la liste"},
        {ExchangeFormat::Json,
         Json(R"({"id": 1, "name": "Gin"})",
              R"({"name": "Gimlet", "lines": [{"id": 1, "share": -2147483649}]})"),
         "cocktail n° 1 (« Gimlet »), ingrédient n° 1", "\"share\" doit être un nombre entier de 32 bits"},
        {ExchangeFormat::Json, Json("", R"({"name": "Gimlet", "lines": [], "note": "0.5"})"),
         "cocktail n° 1 (« Gimlet »)", "\"note\" doit être un nombre fini"},
        {ExchangeFormat::Json, Json("", R"({"name": "Gimlet", "lines": [], "longueur": 1e39})"), "",
         "un nombre du fichier est trop grand"},

        {ExchangeFormat::Csv, "", "ligne 1", "ligne d'en-tête"},
        {ExchangeFormat::Csv, "cocktail,ingredient,id,share,note,beaute,arome,fraicheur,douceur\r\n",
         "ligne 1", "il manque la colonne « longueur »"},
        {ExchangeFormat::Csv, kHeader + kGoodRow + "Martini,Gin,1,70,0.8,0.5,0.5,0.5,0.5\r\n", "ligne 3",
         "9 champs au lieu de 10"},
        {ExchangeFormat::Csv, kHeader + kGoodRow + "\"Martini,Gin,1,70,0.8,0.5,0.5,0.5,0.5,0.5\r\n",
         "ligne 3", "guillemet ouvert et jamais fermé"},
        {ExchangeFormat::Csv, kHeader + "Gimlet,日本酒,1,60,0.8,0.5,0.5,0.5,0.5,0.5\r\n", "ligne 2",
         "ingrédient : le nom contient un caractère"},
        {ExchangeFormat::Csv, kHeader + kGoodRow + "\"Mar\r\ntini\",Gin,1,70,0.8,0.5,0.5,0.5,0.5,0.5\r\n",
         "ligne 3", "cocktail : le nom contient un saut de ligne"},
        {ExchangeFormat::Csv, kHeader + "Gim\tlet,Gin,1,60,0.8,0.5,0.5,0.5,0.5,0.5\r\n", "ligne 2",
         "cocktail : le nom contient une tabulation"},
        {ExchangeFormat::Csv, kHeader + "Gimlet,Gin,un,60,0.8,0.5,0.5,0.5,0.5,0.5\r\n", "ligne 2",
         "id : l'identifiant doit être un nombre entier"},
        {ExchangeFormat::Csv, kHeader + kGoodRow + "Martini,Vermouth,1,30,0.8,0.5,0.5,0.5,0.5,0.5\r\n",
         "ligne 3", "l'identifiant 1 désigne déjà l'ingrédient « Gin »"},
        {ExchangeFormat::Csv, kHeader + "Gimlet,Gin,1,2147483648,0.8,0.5,0.5,0.5,0.5,0.5\r\n", "ligne 2",
         "share : la part doit être un nombre entier de 32 bits"},
        {ExchangeFormat::Csv, kHeader + "Gimlet,Gin,1,60,\"0,8\",0.5,0.5,0.5,0.5,0.5\r\n", "ligne 2",
         "note : « 0,8 » n'est pas un nombre fini"},
        {ExchangeFormat::Csv, kHeader + ",Gin,1,60,,,,,,\r\n", "ligne 2",
         "une ligne sans cocktail ne donne qu'un ingrédient et son identifiant"},

        // Values the networks cannot learn: a share outside 0 to 100, a rating outside 0 to 1.
        {ExchangeFormat::Csv, kHeader + kGoodRow + "Martini,Gin,1,101,0.8,0.5,0.5,0.5,0.5,0.5\r\n", "ligne 3",
         "share : la part 101 est hors de 0 à 100"},
        {ExchangeFormat::Csv, kHeader + "Gimlet,Gin,1,-1,0.8,0.5,0.5,0.5,0.5,0.5\r\n", "ligne 2",
         "share : la part -1 est hors de 0 à 100"},
        {ExchangeFormat::Csv, kHeader + "Gimlet,Gin,1,60,0.8,0.5,0.5,1.5,0.5,0.5\r\n", "ligne 2",
         "fraicheur : la note 1.5 est hors de 0 à 1"},
        {ExchangeFormat::Csv, kHeader + "Vide,,,,-0.25,,,,,\r\n", "ligne 2", "note : la note -0.25 est hors de 0 à 1"},
        {ExchangeFormat::Json,
         Json(R"({"id": 1, "name": "Gin"})", R"({"name": "Gimlet", "lines": [{"id": 1, "share": 150}]})"),
         "cocktail n° 1 (« Gimlet »), ingrédient n° 1", "la part 150 est hors de 0 à 100"},
        {ExchangeFormat::Json, Json("", R"({"name": "Gimlet", "lines": [], "longueur": 2})"),
         "cocktail n° 1 (« Gimlet »)", "\"longueur\" : la note 2 est hors de 0 à 1"},
        {ExchangeFormat::Json, Json("", R"({"name": "Gimlet", "lines": [], "note": -1e-30})"),
         "cocktail n° 1 (« Gimlet »)", "\"note\" : la note -1e-30 est hors de 0 à 1"},

        // Control characters in names, which a terminal would obey: refused, and never shown raw.
        {ExchangeFormat::Json, Json(R"({"id": 1, "name": "Gin\u001b[2J"})", ""), "ingrédient n° 1",
         "le nom contient un caractère de contrôle"},
        {ExchangeFormat::Json, Json(R"({"id": 1, "name": "Gin\u0000"})", ""), "ingrédient n° 1",
         "le nom contient un caractère de contrôle"},
        {ExchangeFormat::Json, Json("", R"({"name": "Gim\u009dlet", "lines": []})"), "cocktail n° 1",
         "le nom contient un caractère de contrôle"},
        {ExchangeFormat::Csv, kHeader + "Gim\x1B]0;x\x07let,Gin,1,60,0.8,0.5,0.5,0.5,0.5,0.5\r\n", "ligne 2",
         "cocktail : le nom contient un caractère de contrôle"},
        {ExchangeFormat::Csv, kHeader + "Gimlet,G\x7Fin,1,60,0.8,0.5,0.5,0.5,0.5,0.5\r\n", "ligne 2",
         "ingrédient : le nom contient un caractère de contrôle"},
        {ExchangeFormat::Csv, "cocktail,ingredient,id,share,note,beaute,arome,fraicheur,douceur,\x1B[31mx\r\n",
         "ligne 1", "colonne inconnue « \\x1B[31mx »"},
        {ExchangeFormat::Csv, kHeader + "Gimlet,Gin,1,60,\x1B[0m,0.5,0.5,0.5,0.5,0.5\r\n", "ligne 2",
         "note : « \\x1B[0m » n'est pas un nombre fini"},

        // Cocktails may come before the ingredients in a JSON file: their lines are checked all the same.
        {ExchangeFormat::Json,
         R"({"cocktails": [{"lines": [{"share": 60, "id": 2}], "name": "Gimlet"}], "format": "calvora-book",
             "version": 1, "ingredients": [{"name": "Gin", "id": 1}]})",
         "cocktail n° 1 (« Gimlet »), ingrédient n° 1", "l'identifiant 2 ne figure pas dans la liste"},
    };
    // More cocktails or ingredients than a book holds: refused at the first one too many, before the rest
    // of the file is read.
    std::string manyCocktails;
    std::string manyRows = kHeader;
    std::string manyIngredients;
    for (std::size_t i = 0; i <= kMaxEntries; ++i) {
        manyCocktails += std::string(i == 0 ? "" : ",") + R"({"name": "c", "lines": []})";
        manyRows += "c,,,,,,,,,\r\n";
        manyIngredients += ",i" + std::to_string(i) + ",,,,,,,,\r\n";
    }
    cases.push_back({ExchangeFormat::Json, Json("", manyCocktails), "cocktail n° 65536",
                     "le fichier compte plus de 65535 cocktails"});
    cases.push_back({ExchangeFormat::Csv, manyRows, "ligne 65537", "le fichier compte plus de 65535 cocktails"});
    cases.push_back({ExchangeFormat::Csv, kHeader + manyIngredients, "ligne 65537",
                     "le fichier compte plus de 65535 ingrédients"});
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 200));
        const ImportRead read = ReadImport(c.format, c.bytes);
        ASSERT_TRUE(read.refusal);
        EXPECT_EQ(read.refusal->where, c.where);
        EXPECT_NE(read.refusal->reason.find(c.reason), std::string::npos) << read.refusal->reason;
        EXPECT_EQ(DescribeRefusal(*read.refusal).find('\x1B'), std::string::npos);
    }
}

} // namespace
