// The pointer form: main passes the addresses of its strings, and mySwap
// reaches the strings through them with *.
#include <iostream>
#include <string>

void mySwap(std::string* a, std::string* b)
{
    std::string tmp = *a;
    *a = *b;
    *b = tmp;
}

int main()
{
    std::string playerA = "mickie";
    std::string playerB = "minnie";
    std::cout << "Values before swap(): " << playerA << ", " << playerB << '\n';
    mySwap(&playerA, &playerB);
    std::cout << "Values AFTER swap():  " << playerA << ", " << playerB << '\n';
}
