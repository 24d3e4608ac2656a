// The search and replace builtins against plain references on random texts
// (their byte searches must land where a walk over the characters does), the
// case changes leaving the caller's cell elements alone, and the cells of
// changed texts that a team's calls make and the caller releases.
#include <gtest/gtest.h>

#include <random>

#include "queries/values.hpp"
#include "support/library_team.hpp"

using namespace qt;

namespace {

class TextFunctions : public ::testing::Test {
protected:
    zv::library lib;
};

// Texts of ASCII letters, two-byte, three-byte and four-byte characters.
std::vector<std::string> random_texts(std::mt19937& gen, long n, int max_chars)
{
    static const char* const fragments[] = {"a", "b", "ab", "é", "中", "😀", " "};
    std::vector<std::string> texts;
    for (long k = 0; k < n; ++k) {
        std::string t;
        const int len = static_cast<int>(gen() % static_cast<unsigned>(max_chars + 1));
        for (int i = 0; i < len; ++i)
            t += fragments[gen() % 7];
        texts.push_back(t);
    }
    return texts;
}

std::vector<std::size_t> boundaries(const std::string& t)
{
    std::vector<std::size_t> b;
    for (std::size_t i = 0; i < t.size(); ++i)
        if ((static_cast<unsigned char>(t[i]) & 0xC0) != 0x80)
            b.push_back(i);
    return b;
}

// At each character boundary from the left the longest pattern that starts
// there (the first of equal length) is replaced; the walk goes on after it.
std::string reference_replace(const std::string& t, const std::vector<std::string>& olds, const std::vector<std::string>& news)
{
    std::string r;
    std::size_t i = 0;
    while (i < t.size()) {
        long best = -1;
        for (std::size_t k = 0; k < olds.size(); ++k)
            if (!olds[k].empty() && t.compare(i, olds[k].size(), olds[k]) == 0 &&
                (best < 0 || olds[k].size() > olds[static_cast<std::size_t>(best)].size()))
                best = static_cast<long>(k);
        if (best >= 0) {
            r += news[news.size() == 1 ? 0 : static_cast<std::size_t>(best)];
            i += olds[static_cast<std::size_t>(best)].size();
            continue;
        }
        std::size_t step = 1;
        while (i + step < t.size() && (static_cast<unsigned char>(t[i + step]) & 0xC0) == 0x80)
            ++step;
        r.append(t, i, step);
        i += step;
    }
    return r;
}

std::vector<double> reference_strfind(const std::string& t, const std::string& p)
{
    std::vector<double> positions;
    const std::vector<std::size_t> b = boundaries(t);
    for (std::size_t c = 0; c < b.size(); ++c)
        if (!p.empty() && t.compare(b[c], p.size(), p) == 0)
            positions.push_back(static_cast<double>(c + 1));
    return positions;
}

W strings_of(const std::vector<std::string>& texts)
{
    return array<std::string>({1, static_cast<long>(texts.size())}, texts);
}

TEST_F(TextFunctions, ReplaceAndEraseMatchACharacterWalkOnRandomTexts)
{
    std::mt19937 gen(11);
    const std::vector<std::string> texts = random_texts(gen, 3000, 12);
    const std::vector<std::vector<std::string>> pattern_sets = {
        {"a"}, {"ab"}, {"中"}, {"😀"}, {"a", "ab"}, {"b", "é", "中 "}, {"é", "ab", "a"}};
    for (const std::vector<std::string>& olds : pattern_sets) {
        const std::vector<std::string> news = olds.size() == 1 ? std::vector<std::string>{"<>"} : olds;
        std::vector<std::string> marked;
        for (std::size_t k = 0; k < news.size(); ++k)
            marked.push_back("[" + std::to_string(k) + "]");
        W replaced = call1("replace", {strings_of(texts), strings_of(olds), strings_of(marked)});
        W erased = call1("erase", {strings_of(texts), strings_of(olds)});
        const auto& r = replaced->get<matrix<std::string>>();
        const auto& e = erased->get<matrix<std::string>>();
        for (std::size_t i = 0; i < texts.size(); ++i) {
            ASSERT_EQ(r[static_cast<long>(i)], reference_replace(texts[i], olds, marked)) << texts[i] << " / " << olds[0];
            ASSERT_EQ(e[static_cast<long>(i)], reference_replace(texts[i], olds, {""})) << texts[i];
        }
    }
}

TEST_F(TextFunctions, StrfindAndStrrepMatchReferencesOnRandomTexts)
{
    std::mt19937 gen(12);
    const std::vector<std::string> texts = random_texts(gen, 2000, 10);
    for (const char* p : {"a", "ab", "é", "中中", "😀 "}) {
        W found = call1("strfind", {strings_of(texts), str(p), text("ForceCellOutput"), std::make_shared<zo_obj>(true)});
        const auto& cells = found->get<cell_array>();
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const auto& m = cells[static_cast<long>(i)]->get<matrix<double>>();
            const std::vector<double> got(m.begin(), m.end());
            ASSERT_EQ(got, reference_strfind(texts[i], p)) << texts[i] << " / " << p;
            // strrep of a pattern that cannot overlap itself is a plain replacement.
            if (std::string(p) != "中中") {
                W rep = call1("strrep", {str(texts[i].c_str()), str(p), str("#")});
                ASSERT_EQ(rep->get<matrix<std::string>>()[0], reference_replace(texts[i], {p}, {"#"}));
            }
        }
    }
}

TEST_F(TextFunctions, CaseChangesLeaveTheCallersCellElements)
{
    W element = text("ab");
    auto c = std::make_shared<cell_array>(dim_vec{1, 1});
    (*c)[0] = element;
    W cell_value = std::make_shared<zo_obj>(tc_cell, c);
    W upper = call1("upper", {cell_value});
    EXPECT_EQ(upper->get<cell_array>()[0]->as_string(), "AB");
    EXPECT_EQ(element->as_string(), "ab");
    EXPECT_EQ(cell_value->get<cell_array>()[0]->as_string(), "ab");
    W s = str("Ab");
    W lower = call1("lower", {s});
    EXPECT_EQ(lower->get<matrix<std::string>>()[0], "ab");
    EXPECT_EQ(s->get<matrix<std::string>>()[0], "Ab");
}

// The small blocks of a cell go back to the lists of the thread that
// releases it, here the caller. Rows made by helpers left them to take fresh
// memory on every call, however many blocks the caller's last results had
// given back; made where they are released, the next call's rows reuse them.
TEST_F(TextFunctions, ChangedTextsOfACellReuseTheirBlocksOnATeam)
{
    std::mt19937 gen(12);
    const std::vector<std::string> texts = random_texts(gen, 200000, 6);
    auto c = std::make_shared<cell_array>(dim_vec{static_cast<long>(texts.size()), 1});
    for (std::size_t k = 0; k < texts.size(); ++k)
        (*c)[static_cast<long>(k)] = text(texts[k].c_str());
    const W cells = std::make_shared<zo_obj>(tc_cell, c);
    const zvtest::library_team four(4);
    auto change_all = [&] {
        const W replaced = call1("replace", {cells, text("a"), text("[a]")});
        const W erased = call1("erase", {cells, text("b")});
        const W inserted = call1("insertAfter", {cells, text("a"), text("+")});
        const auto& r = replaced->get<cell_array>();
        const auto& e = erased->get<cell_array>();
        const auto& n = inserted->get<cell_array>();
        for (std::size_t i = 0; i < texts.size(); i += 97) {
            const long k = static_cast<long>(i);
            ASSERT_EQ(r[k]->as_string(), reference_replace(texts[i], {"a"}, {"[a]"})) << i;
            ASSERT_EQ(e[k]->as_string(), reference_replace(texts[i], {"b"}, {""})) << i;
            ASSERT_EQ(n[k]->as_string(), reference_replace(texts[i], {"a"}, {"a+"})) << i;
        }
    };
    change_all();
    const std::size_t cut = zenvol::internal::small_run_bytes();
    for (int call = 0; call < 3; ++call)
        change_all();
    // A few runs at most, where a list ran dry on the calling thread.
    EXPECT_LT(zenvol::internal::small_run_bytes() - cut, std::size_t(1) << 20);
}

} // namespace
