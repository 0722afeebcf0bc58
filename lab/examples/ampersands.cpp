// Four & in main, and a reference that is assigned to after it is made.
#include <iostream>
#include <string>

int main()
{
    std::string playerA = "mickie";
    std::string playerB = "minnie";
    std::string& r = playerA;
    std::string* p = &playerB;
    r = playerB;
    *p = "daisy";
    std::cout << playerA << ", " << playerB << '\n';
    std::cout << std::boolalpha << (&r == &playerA) << ", " << (p == &playerB) << '\n';
}
