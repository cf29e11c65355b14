// placeholder until the platform layer lands
namespace ridizudi {}
