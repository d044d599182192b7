#include "app/program/RereroDidodApp.hpp"

int main(int argc, char** argv) {
  RereroDidodApp app(argc, argv);
  return app.exec();
}
