#include "core/why_text.hpp"

#include "platform/translation.hpp"

namespace Cz {

std::string whyText(Cleaner::Why why, int error) {
  switch (why) {
    case Cleaner::Why::Kept: return platform::tr("在保留列表中");
    case Cleaner::Why::Recent: return platform::tr("清理时刚被改动，保留");
    case Cleaner::Why::Special: return platform::tr("套接字、管道或设备，保留");
    case Cleaner::Why::OtherFileSystem: return platform::tr("在另一个文件系统上");
    case Cleaner::Why::MountPoint: return platform::tr("挂载点");
    case Cleaner::Why::OtherUser: return platform::tr("其他用户的文件");
    case Cleaner::Why::Permission: return platform::tr("没有权限");
    case Cleaner::Why::Busy: return platform::tr("正在使用");
    case Cleaner::Why::Young: return platform::tr("还不够旧");
    case Cleaner::Why::Hidden: return platform::tr("隐藏项");
    case Cleaner::Why::Protected: return platform::tr("本程序自己的文件");
    case Cleaner::Why::ServiceTemp: return platform::tr("系统服务的私有临时文件夹");
    case Cleaner::Why::TooSmall: return platform::tr("不够大");
    case Cleaner::Why::Unmatched: return platform::tr("不在这项清理的范围内");
    case Cleaner::Why::Failed: break;
  }
  return platform::filled(platform::tr("删除失败（错误 %1）"), {std::to_string(error)});
}

}  // namespace Cz
