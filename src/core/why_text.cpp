#include "core/why_text.hpp"

namespace Cz {

std::string whyText(Cleaner::Why why, int error) {
  switch (why) {
    case Cleaner::Why::Kept: return "在保留列表中";
    case Cleaner::Why::Recent: return "清理时刚被改动，保留";
    case Cleaner::Why::Special: return "套接字、管道或设备，保留";
    case Cleaner::Why::OtherFileSystem: return "在另一个文件系统上";
    case Cleaner::Why::MountPoint: return "挂载点";
    case Cleaner::Why::OtherUser: return "其他用户的文件";
    case Cleaner::Why::Permission: return "没有权限";
    case Cleaner::Why::Busy: return "正在使用";
    case Cleaner::Why::Young: return "还不够旧";
    case Cleaner::Why::Hidden: return "隐藏项";
    case Cleaner::Why::Protected: return "本程序自己的文件";
    case Cleaner::Why::ServiceTemp: return "系统服务的私有临时文件夹";
    case Cleaner::Why::TooSmall: return "不够大";
    case Cleaner::Why::Unmatched: return "不在这项清理的范围内";
    case Cleaner::Why::Failed: break;
  }
  return "删除失败（错误 " + std::to_string(error) + "）";
}

}  // namespace Cz
